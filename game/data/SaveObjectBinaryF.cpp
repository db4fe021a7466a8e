#include "game/data/SaveObjectBinaryF.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

namespace nightfold {

namespace fs = std::filesystem;

namespace {

fs::path& folder() {
    static fs::path path;
    return path;
}

// "20261223T014502Z": sorts by time and is safe in any file system.
std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Moves a damaged file out of the way under a name that no save uses. False when it stays.
bool setAside(const fs::path& path) {
    const std::string base = path.string() + ".unreadable-" + utcStamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        nf::log::error("cannot move the unreadable save ", path.string(), " aside: ", ec.message());
        return false;
    }
    nf::log::warning("the unreadable save was kept as ", target.string());
    return true;
}

} // namespace

// Every file the saves write, for the clean-up of what a killed write left behind.
constexpr std::string_view kSaveNames[] = {"/save.t", "/savetime.t", "/saveTutorial.t"};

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

fs::path SaveObjectBinaryF::PathFor(std::string_view name) {
    // Only "/<plain file name>": the names are fixed, and nothing may reach outside the folder.
    const bool plain = name.size() > 1 && name.front() == '/' &&
                       name.find('/', 1) == std::string_view::npos && name != "/." && name != "/..";
    if (folder().empty() || !plain)
        return {};
    return fs::path(folder().string() + std::string(name));
}

bool SaveObjectBinaryF::Exists(std::string_view name) {
    const fs::path path = PathFor(name);
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool SaveObjectBinaryF::writeBytes(const std::string& bytes, std::string_view name) {
    const fs::path path = PathFor(name);
    if (path.empty()) {
        nf::log::error("cannot save ", name, ": ",
                       folder().empty() ? "no data folder is set" : "not a save file name");
        return false;
    }
    std::string error;
    if (!nf::files::writeFileAtomically(path, bytes, nf::files::KeepBackup::Yes, &error)) {
        nf::log::error("cannot save ", path.string(), ": ", error);
        return false;
    }
    return true;
}

void SaveObjectBinaryF::loadWith(std::string_view name, const Decoder& decode) {
    const fs::path path = PathFor(name);
    if (path.empty()) {
        nf::log::error("cannot load ", name, ": ",
                       folder().empty() ? "no data folder is set" : "not a save file name");
        return;
    }
    const fs::path backup = nf::files::backupPathFor(path);
    std::error_code ec;
    const bool fileThere = fs::exists(path, ec);
    if (!fileThere && !fs::exists(backup, ec))
        return; // a first start

    if (fileThere) {
        std::string readError;
        SaveError error;
        auto bytes = nf::files::readFile(path, &readError);
        if (bytes && decode(*bytes, error))
            return;
        nf::log::error("the save ", path.string(), " cannot be read: ", bytes ? error.describe() : readError);
    } else {
        // Only a backup: the file went (deleted by hand, or a delete stopped midway) while the
        // previous version stayed. That version is the player's progress; it is never written over.
        nf::log::warning("the save ", path.string(), " is missing but its backup is there");
    }

    // The previous version, if it reads, becomes the file again; what does not read is kept aside.
    std::optional<std::string> backupBytes;
    if (fs::exists(backup, ec))
        backupBytes = nf::files::readFile(backup, nullptr);
    SaveError backupError;
    const bool backupReads = backupBytes && decode(*backupBytes, backupError);
    if (fileThere && !setAside(path))
        return; // decode left the backup's record, or none, in place
    if (backupBytes && !backupReads) {
        nf::log::error("its backup ", backup.string(), " cannot be read either: ", backupError.describe());
        setAside(backup);
    }
    if (backupReads) {
        std::string writeError;
        if (!nf::files::writeFileAtomically(path, *backupBytes, nf::files::KeepBackup::No, &writeError))
            nf::log::error("cannot restore ", path.string(), " from its backup: ", writeError);
        nf::log::warning("loaded the previous version of ", path.string(), " from its backup");
    }
}

void SaveObjectBinaryF::DeleteObject(std::string_view name) {
    const fs::path path = PathFor(name);
    if (path.empty())
        return;
    // The backup goes first: a delete stopped between the two must not leave a backup alone, which
    // the next load would bring back.
    std::error_code ec;
    fs::remove(nf::files::backupPathFor(path), ec);
    if (ec)
        nf::log::error("cannot delete ", nf::files::backupPathFor(path).string(), ": ", ec.message());
    fs::remove(path, ec);
    if (ec)
        nf::log::error("cannot delete ", path.string(), ": ", ec.message());
    // The damaged versions kept aside, of the file and of its backup, are the player's data too.
    const std::string prefixes[] = {path.filename().string() + ".unreadable-",
                                    nf::files::backupPathFor(path).filename().string() + ".unreadable-"};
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
}

// ---- the three save classes

bool DataPlayer::SavePlayerData(const PlayerData& record) {
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
std::shared_ptr<PlayerData> DataPlayer::LoadDataPlayer() {
    return SaveObjectBinaryF::LoadObject<PlayerData>(pathNamePlayerData);
}
void DataPlayer::DeleteSaveDataPlayer() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

bool SaveTimeData::SavePlayerData(const OfflineTime& record) {
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
std::shared_ptr<OfflineTime> SaveTimeData::LoadDataPlayer() {
    return SaveObjectBinaryF::LoadObject<OfflineTime>(pathNamePlayerData);
}
void SaveTimeData::DeleteSaveTimeData() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

bool SaveTutorialData::SavePlayerData(const TutorialData& record) {
    return SaveObjectBinaryF::SaveObject(record, pathNamePlayerData);
}
std::shared_ptr<TutorialData> SaveTutorialData::LoadDataPlayer() {
    return SaveObjectBinaryF::LoadObject<TutorialData>(pathNamePlayerData);
}
void SaveTutorialData::DeleteSaveTutorialData() {
    SaveObjectBinaryF::DeleteObject(pathNamePlayerData);
}

} // namespace nightfold
