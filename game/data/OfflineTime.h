#pragma once
// OfflineTime: the local date and time at which the player last left the game (focus lost, paused
// or resumed), as text in the general date-and-time form; absent until the first such moment.

#include "engine/core/Clock.h"
#include "game/data/SaveMembers.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

class OfflineTime {
public:
    static constexpr std::string_view ClassName = "OfflineTime";

    std::optional<std::string> savetime; // written as null while absent

    // The text form of savetime: "MM/dd/yyyy HH:mm:ss" (the invariant locale's general form).
    static std::string FormatSavetime(const nf::DateTime& time);
    // The date and time the text holds; none for text that is not that form, or not a date of the
    // years 1 to 9999.
    static std::optional<nf::DateTime> ParseSavetime(std::string_view text);

    // What the file carries.
    static constexpr auto SaveMembers() { return std::tuple{SaveField("savetime", &OfflineTime::savetime)}; }
};

} // namespace nightfold
