#pragma once
// TutorialData: the tutorial step reached; 0 for a new player, 7 or more once it is complete.

#include "game/data/SaveMembers.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace nightfold {

class TutorialData {
public:
    static constexpr std::string_view ClassName = "TutorialData";

    int32_t tutorialIndex = 0;

    // What the file carries.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("tutorialIndex", &TutorialData::tutorialIndex)};
    }
};

} // namespace nightfold
