#pragma once
// OfflineTime: the local date and time at which the player last left the game (focus lost, paused
// or resumed), as text in the general date-and-time form; absent until the first such moment.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

class SaveFields;
class RestoreFields;

class OfflineTime {
public:
    static constexpr std::string_view ClassName = "OfflineTime";

    std::optional<std::string> savetime; // written as null while absent

    void Save(SaveFields& out) const;
    static std::shared_ptr<OfflineTime> Restore(const RestoreFields& in);
};

} // namespace nightfold
