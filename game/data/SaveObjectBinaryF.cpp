/*
 * Keeps the three saves as files in one configured folder and tells the player when writing or
 * loading goes wrong. SetFolder has to come first: until then PathFor gives an empty path, and
 * saves and loads are refused. writeBytes replaces a file atomically and updates a shared set of
 * failing saves, which drives a single notice; loadWith passes a decoder to the kept-file loader
 * and turns its outcome into a notice per save. Deleting or replacing a save also removes its
 * backup and its damaged copies.
 */
#include "game/data/SaveObjectBinaryF.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/PlayerNotices.h"

#include <cerrno>
#include <set>

#include <system_error>
#include <vector>

namespace nightfold {

namespace fs = std::filesystem;

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
// An empty path means no folder is set.
fs::path& folder() {
    static fs::path path;
    return path;
}

} // namespace

// Every file the saves write, for the clean-up of what a killed write left behind.
constexpr std::string_view kSaveNames[] = {"/save.t", "/savetime.t", "/saveTutorial.t"};

// The folder is stored before the loop because PathFor reads it. Setting an empty path makes each
// PathFor empty, and the clean-up is skipped.
void SaveObjectBinaryF::SetFolder(fs::path path) {
    folder() = std::move(path);
    for (auto name : kSaveNames)
        if (const fs::path file = PathFor(name); !file.empty())
            if (const std::size_t n = nf::files::removeStaleTemporaries(file))
                nf::log::info("removed ", n, " temporary file(s) a stopped save of ", file.string(), " left");
}

const fs::path& SaveObjectBinaryF::Folder() {
    return folder();
}

// With the folder "/data", "/save.t" gives "/data/save.t", while "save.t", "/", "/a/b" and "/.."
// give an empty path, which callers must check for.
fs::path SaveObjectBinaryF::PathFor(std::string_view name) {
    // Only "/<plain file name>": the names are fixed, and nothing may reach outside the folder.
    const bool plain = name.size() > 1 && name.front() == '/' &&
                       name.find('/', 1) == std::string_view::npos && name != "/." && name != "/..";
    if (folder().empty() || !plain)
        return {};
    // Joined as text because the name starts with a slash: the path operator / would take it as
    // absolute on POSIX systems and drop the folder.
    return fs::path(folder().string() + std::string(name));
}

bool SaveObjectBinaryF::Exists(std::string_view name) {
    const fs::path path = PathFor(name);
    std::error_code ec;
    // The error_code overload makes a failed query count as absent instead of throwing.
    return !path.empty() && fs::exists(path, ec);
}

// Returns false with the reason in why, if given. A missing folder or a bad name is only logged
// and handed back; the player's notice follows real write attempts.
bool SaveObjectBinaryF::writeBytes(std::string_view bytes, std::string_view name, nf::files::KeepBackup keep,
                                   std::string* why) {
    const fs::path path = PathFor(name);
    if (path.empty()) {
        const std::string error = folder().empty() ? "no data folder is set" : "not a save file name";
        nf::log::error("cannot save ", name, ": ", error);
        if (why)
            *why = error;
        return false;
    }
    std::string error;
    int code = 0;
    if (!nf::files::writeFileAtomically(path, bytes, keep, &error, &code)) {
        nf::log::error("cannot save ", path.string(), ": ", error);
        tellSaveFailed(name, path, code);
        if (why)
            *why = error;
        return false;
    }
    // Code 0 reports success, which takes this name off the failing list.
    tellSaveFailed(name, path, 0);
    return true;
}

namespace {
// The saves that failed last time they were written: the player's notice stays while any does.
std::set<std::string, std::less<>>& failingSaves() {
    // std::less<> lets find take a string_view without building a string.
    static std::set<std::string, std::less<>> names;
    return names;
}
constexpr std::string_view kSaveFailedNotice = "save-failed";
// One key per save, such as "damaged:/save.t", so clearing one save's notice leaves the others
// standing.
std::string damagedNoticeKey(std::string_view name) {
    return "damaged:" + std::string(name);
}
} // namespace

// All failing saves share one notice. If "/save.t" and "/savetime.t" both fail and "/savetime.t"
// is then written, the set still holds "/save.t" and the notice stays; it is cleared when the last
// name leaves. A success for a name that was not failing changes nothing.
void SaveObjectBinaryF::tellSaveFailed(std::string_view name, const fs::path& path, int code) {
    auto& failing = failingSaves();
    if (code == 0) {
        if (auto it = failing.find(name); it != failing.end()) {
            failing.erase(it);
            if (failing.empty())
                PlayerNotices::Clear(kSaveFailedNotice);
        }
        return;
    }
    failing.emplace(name);
    std::string reason = PlayerNotices::Reason(code);
    // These codes mean something already at the path is in the way, such as a directory, so the
    // player is shown where to look.
    if (code == EISDIR || code == ENOTEMPTY || code == EEXIST)
        reason += " (" + path.string() + ")";
    PlayerNotices::Post(std::string(kSaveFailedNotice), "Your farm could not be saved: " + reason +
                                                            ". The game will try again at the next save.");
}

void SaveObjectBinaryF::tellLoad(std::string_view name, const nf::files::KeptFileLoad& load) {
    using Outcome = nf::files::KeptFileLoad::Outcome;
    // The text names the kept copy, so without one nothing is posted.
    if (load.keptAs.empty() || (load.outcome != Outcome::Lost && load.outcome != Outcome::FromBackup))
        return;
    const std::string kept = " The damaged file is kept as " + load.keptAs.string() + ".";
    std::string text;
    if (load.outcome == Outcome::FromBackup) {
        if (name != "/save.t")
            return; // the copy before it holds the same, near enough: nothing the player lost
        text =
            "Your farm's last save was damaged, so the save before it was loaded: a little progress may be "
            "missing.";
    } else if (name == "/save.t") {
        text = "Your farm's save was damaged and no good copy of it was found, so a new farm has begun.";
    } else if (name == "/saveTutorial.t") {
        text = "The tutorial's save was damaged, so the tutorial starts again.";
    } else {
        text = "The time you left the farm could not be read, so there is no welcome-back reward this time.";
    }
    PlayerNotices::Post(damagedNoticeKey(name), text + kept);
}

nf::files::KeptFileLoad SaveObjectBinaryF::loadWith(std::string_view name, const Decoder& decode) {
    const fs::path path = PathFor(name);
    if (path.empty()) {
        nf::log::error("cannot load ", name, ": ",
                       folder().empty() ? "no data folder is set" : "not a save file name");
        return {};
    }
    // The lambda adapts the decoder to the loader's callback, flattening the SaveError into
    // "offset N: reason". The size limit is passed along so the loader can apply it.
    auto load = nf::files::loadKeptFile(path, "save", kMaxSaveFileBytes,
                                        [&decode](std::string_view bytes, std::string& why) {
                                            SaveError error;
                                            if (decode(bytes, error))
                                                return true;
                                            why = error.describe();
                                            return false;
                                        });
    tellLoad(name, load);
    return load;
}

// Loads all three saves for their reports alone and drops the records. Just CannotRead counts: a
// save that was lost as damaged, or came from its backup, is not reported here. With several
// unreadable, the first in the order player, time, tutorial gives the problem.
std::optional<std::string> SaveObjectBinaryF::UnreadableSave() {
    nf::files::KeptFileLoad player, time, tutorial;
    DataPlayer::LoadDataPlayer(&player);
    SaveTimeData::LoadDataPlayer(&time);
    SaveTutorialData::LoadDataPlayer(&tutorial);
    for (const auto* load : {&player, &time, &tutorial})
        if (load->outcome == nf::files::KeptFileLoad::Outcome::CannotRead)
            return load->problem;
    return std::nullopt;
}

void SaveObjectBinaryF::DeleteObject(std::string_view name) {
    if (const fs::path path = PathFor(name); !path.empty())
        removeCopies(path, name, true);
}

// Writes without keeping a backup, then removes the older copies so that a later load cannot bring
// the former contents back. The order matters: if the write fails, those copies are left
// untouched.
bool SaveObjectBinaryF::ReplaceObject(std::string_view name, std::string_view bytes, std::string* error) {
    if (!writeBytes(bytes, name, nf::files::KeepBackup::No, error))
        return false;
    removeCopies(PathFor(name), name, false);
    return true;
}

void SaveObjectBinaryF::removeCopies(const fs::path& path, std::string_view name, bool andFile) {
    // The backup goes first: a delete stopped between the two must not leave a backup alone, which
    // the next load would bring back.
    std::error_code ec;
    // A file that does not exist is no error for fs::remove, so only real failures are logged, and
    // the remaining removals still go ahead.
    fs::remove(nf::files::backupPathFor(path), ec);
    if (ec)
        nf::log::error("cannot delete ", nf::files::backupPathFor(path).string(), ": ", ec.message());
    if (andFile) {
        fs::remove(path, ec);
        if (ec)
            nf::log::error("cannot delete ", path.string(), ": ", ec.message());
    }
    // The damaged versions kept aside, of the file and of its backup, are the player's data too.
    const std::string prefixes[] = {
        fs::path(nf::files::unreadablePrefixFor(path)).filename().string(),
        fs::path(nf::files::unreadablePrefixFor(nf::files::backupPathFor(path))).filename().string()};
    // Matches are collected first and deleted afterwards, because whether a directory iterator
    // notices changes made during the walk is unspecified. An error while opening or advancing
    // ends the walk, and what was found so far is still deleted.
    std::vector<fs::path> copies;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec))
        for (const auto& prefix : prefixes)
            if (it->path().filename().string().rfind(prefix, 0) == 0)
                copies.push_back(it->path());
    for (const fs::path& copy : copies) {
        fs::remove(copy, ec);
        if (ec)
            nf::log::error("cannot delete ", copy.string(), ": ", ec.message());
    }
    PlayerNotices::Clear(damagedNoticeKey(name)); // it named a copy that is gone
}

// ---- the three save classes

bool DataPlayer::SavePlayerData(const PlayerData& record) {
    // pathNamePlayerData is looked up in the class's own scope, so the same word in SaveTimeData
    // and SaveTutorialData can name a different file.
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
std::shared_ptr<PlayerData> DataPlayer::LoadDataPlayer(nf::files::KeptFileLoad* report) {
    return SaveObjectBinaryF::LoadObject<PlayerData>(pathNamePlayerData, report);
}
void DataPlayer::DeleteSaveDataPlayer() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

bool SaveTimeData::SavePlayerData(const OfflineTime& record) {
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
// The template argument picks the record type to decode and must match what SavePlayerData writes
// under this name.
std::shared_ptr<OfflineTime> SaveTimeData::LoadDataPlayer(nf::files::KeptFileLoad* report) {
    return SaveObjectBinaryF::LoadObject<OfflineTime>(pathNamePlayerData, report);
}
void SaveTimeData::DeleteSaveTimeData() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

bool SaveTutorialData::SavePlayerData(const TutorialData& record) {
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
std::shared_ptr<TutorialData> SaveTutorialData::LoadDataPlayer(nf::files::KeptFileLoad* report) {
    return SaveObjectBinaryF::LoadObject<TutorialData>(pathNamePlayerData, report);
}
// Goes through removeCopies, so the tutorial's backup, damaged copies and notice go along with the
// file.
void SaveTutorialData::DeleteSaveTutorialData() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

} // namespace nightfold
