#pragma once
// SaveObjectBinaryF: the save files on disk. A file name is one of the three fixed names ("/save.t",
// …) and is appended to the data folder as it stands.
//
// Saving replaces the file atomically and keeps the version it replaces as "<file>.bak". Loading
// never loses progress to a damaged or missing file: a file that exists but cannot be read as its
// record is logged and set aside as "<file>.unreadable-<UTC time>", and the backup takes its place
// when the backup reads, as it does when the file is missing and the backup is there; a backup that
// does not read is set aside too. Only when neither reads does the load report the file as absent.

#include "engine/core/Files.h"
#include "game/data/SaveFormat.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

class SaveObjectBinaryF {
public:
    SaveObjectBinaryF() = delete;

    // The persistent data folder; set once at start-up before any save or load. Temporaries that a
    // save killed midway left there ("<file>.tmp-<pid>") are removed.
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();
    // Folder + name; empty when no folder is set or the name is not a plain "/<file>".
    static std::filesystem::path PathFor(std::string_view name);

    // Writes the record's graph to folder + name. False (after logging why) when it could not;
    // the previous file is then untouched.
    template <class T> static bool SaveObject(const T& record, std::string_view name) {
        return writeBytes(EncodeSave(record), name, nf::files::KeepBackup::Yes);
    }

    // The record held by folder + name (or by its backup; see above), or none when neither is there
    // or neither reads, or a file is there that could not be read at all (then nothing is touched).
    // `report`, when given, says which.
    template <class T>
    static std::shared_ptr<T> LoadObject(std::string_view name, nf::files::KeptFileLoad* report = nullptr) {
        std::shared_ptr<T> record;
        auto outcome = loadWith(name, [&record](std::string_view bytes, SaveError& error) {
            auto decoded = DecodeSave<T>(bytes);
            record = decoded.record;
            error = decoded.error;
            return record != nullptr;
        });
        if (report)
            *report = std::move(outcome);
        return record;
    }

    // Deletes the file, its backup and the unreadable versions kept aside; what does not exist is
    // skipped.
    static void DeleteObject(std::string_view name);
    // Puts `bytes` in place as the file, keeping nothing of the one it replaces: no backup of it,
    // and its backup and the unreadable versions kept aside go too (a farm taken over from
    // another device). False (after logging why) when the write failed; the old file is then as
    // it was.
    static bool ReplaceObject(std::string_view name, std::string_view bytes, std::string* error = nullptr);

    static bool Exists(std::string_view name);

    // Loads the three saves once, as the game's start does, and returns the reason when one of them
    // (or the backup it needs) is there but cannot be read at all: the game must not start then,
    // or its first save would replace a file that may be perfectly good. Damaged saves are set
    // aside as any load does, and the player is told (PlayerNotices).
    static std::optional<std::string> UnreadableSave();

private:
    using Decoder = std::function<bool(std::string_view bytes, SaveError& error)>;
    static bool writeBytes(std::string_view bytes, std::string_view name, nf::files::KeepBackup keep,
                           std::string* error = nullptr);
    // Removes the file's backup, then (with `andFile`) the file, then the damaged copies kept aside.
    static void removeCopies(const std::filesystem::path& path, std::string_view name, bool andFile);
    static nf::files::KeptFileLoad loadWith(std::string_view name, const Decoder& decode);
    // The player's notices: a save that failed (code 0: it succeeded), a damaged one set aside.
    static void tellSaveFailed(std::string_view name, const std::filesystem::path& path, int code);
    static void tellLoad(std::string_view name, const nf::files::KeptFileLoad& load);
};

// The three save classes: each holds its file name and offers save, load and delete for its record.
class DataPlayer {
public:
    static inline const std::string pathNamePlayerData = "/save.t";
    static bool SavePlayerData(const PlayerData& record);
    // None when neither the file nor its backup is there (or reads); `report` says which.
    static std::shared_ptr<PlayerData> LoadDataPlayer(nf::files::KeptFileLoad* report = nullptr);
    static void DeleteSaveDataPlayer();
};

class SaveTimeData {
public:
    static inline const std::string pathNamePlayerData = "/savetime.t";
    static bool SavePlayerData(const OfflineTime& record);
    static std::shared_ptr<OfflineTime> LoadDataPlayer(nf::files::KeptFileLoad* report = nullptr);
    static void DeleteSaveTimeData();
};

class SaveTutorialData {
public:
    static inline const std::string pathNamePlayerData = "/saveTutorial.t";
    static bool SavePlayerData(const TutorialData& record);
    static std::shared_ptr<TutorialData> LoadDataPlayer(nf::files::KeptFileLoad* report = nullptr);
    static void DeleteSaveTutorialData();
};

} // namespace nightfold
