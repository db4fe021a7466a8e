#pragma once
// TutorialData: the tutorial step reached; 0 for a new player, 7 or more once it is complete.

#include <cstdint>
#include <memory>
#include <string_view>

namespace nightfold {

class SaveFields;
class RestoreFields;

class TutorialData {
public:
    static constexpr std::string_view ClassName = "TutorialData";

    int32_t tutorialIndex = 0;

    void Save(SaveFields& out) const;
    static std::shared_ptr<TutorialData> Restore(const RestoreFields& in);
};

} // namespace nightfold
