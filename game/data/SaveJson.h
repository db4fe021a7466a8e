#pragma once
// The save records as JSON, for the save tool and the automation driver's snapshots. Member names
// are the ones the file carries ("<QuestID>k__BackingField", "activeType", …), lists are arrays of
// their live entries, ActiveType is its number, and an absent savetime is null.
//
// Reading JSON sets the members directly, like loading a file: no setter runs, so what a dump shows
// is what a write stores. Every member must be present with the right kind of value, and unknown
// members are refused, so a typo never silently becomes a default. Objects keep the file's member
// order.

#include "game/data/SaveFormat.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace nightfold {

enum class SaveKind { Player, Time, Tutorial };

// "player", "time", "tutorial"; none for any other word.
std::optional<SaveKind> SaveKindFromName(std::string_view name);

nlohmann::ordered_json SaveToJson(const PlayerData& record);
nlohmann::ordered_json SaveToJson(const OfflineTime& record);
nlohmann::ordered_json SaveToJson(const TutorialData& record);
nlohmann::ordered_json SaveToJson(const AnySave& save);

// Throws SaveJsonError naming the member at fault.
struct SaveJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
AnySave SaveFromJson(SaveKind kind, const nlohmann::ordered_json& json);

// Parses JSON text meant for SaveFromJson, refusing with SaveJsonError ("offset N: reason") what no
// save can hold before building anything: text that is not JSON, numbers beyond a double's range,
// nesting deeper than a save's (a few levels; the bound keeps a hostile file off the stack), and an
// object with the same member twice (which one would count is anyone's guess).
nlohmann::ordered_json ParseSaveJson(std::string_view text);

} // namespace nightfold
