#pragma once
// Files: the persistent data folder and safe whole-file replacement. Every write that replaces a
// file goes through a temporary file in the same folder, is flushed to disk and renamed over the
// old one, so a crash leaves either the old or the new contents, never a torn file.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nf::files {

// The data folder (saves, the log, crash reports): `override` when given, else
// $XDG_DATA_HOME/nightfold, else ~/.local/share/nightfold. The folder is created; on failure
// `error` says why and none is returned.
std::optional<std::filesystem::path> resolveDataFolder(const std::optional<std::filesystem::path>& override,
                                                       std::string* error);
// The configuration folder (the settings): `override` when given (a --data-dir keeps everything in
// one folder), else $XDG_CONFIG_HOME/nightfold, else ~/.config/nightfold. Created as the data folder is.
std::optional<std::filesystem::path> resolveConfigFolder(const std::optional<std::filesystem::path>& override,
                                                         std::string* error);

// Moves `from` to `to` unless `to` exists already: a rename, or between file systems a durable copy
// of `from` put in place atomically, then `from` removed. True when there was nothing to move too;
// false with a reason when the move failed, and then `from` is where it was.
bool moveFileIfAbsent(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

enum class KeepBackup { No, Yes };

// Replaces `path` with `bytes` atomically. With KeepBackup::Yes the previous file (if any) is kept
// as "<path>.bak" (the file itself always exists throughout); a backup that cannot be made is
// logged and the file is replaced all the same. Returns false with a reason (and, in `errorCode`,
// the system's error number) on failure; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, KeepBackup keep,
                         std::string* error, int* errorCode = nullptr);

// Reads a whole regular file of at most `maxBytes`. None when it cannot: `error` says why and
// `errorCode` is the system's error number: ENOENT when it does not exist, EFBIG when it is larger
// than `maxBytes`, EISDIR for a folder in its place, anything else when it is there but could not
// be read (permissions, a failing disk).
std::optional<std::string> readFile(const std::filesystem::path& path, std::string* error,
                                    int* errorCode = nullptr,
                                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Loading a file kept with a backup (a save, the settings) so that no damaged or missing file costs
// what its backup holds, and no file that merely could not be read is treated as damaged.
struct KeptFileLoad {
    enum class Outcome {
        Absent,     // neither the file nor its backup is there (a first start)
        Loaded,     // the file read
        FromBackup, // the file was damaged or missing; its backup read and is the file again
        Lost,       // the file was damaged and no backup read: the damaged copies are set aside
        CannotRead, // the file, or the backup it needed, is there but could not be read: untouched
    };
    Outcome outcome = Outcome::Absent;
    std::string problem;          // why the file (or the backup it needed) did not load
    std::filesystem::path keptAs; // where the damaged file was set aside; empty when it stayed
    bool loaded() const { return outcome == Outcome::Loaded || outcome == Outcome::FromBackup; }
};
// Turns a file's bytes into what it holds (kept by the caller); false with the reason when they
// do not read as it.
using KeptFileDecoder = std::function<bool(std::string_view bytes, std::string& why)>;
// Reads `path`, or its backup when the file does not read: a damaged file is set aside as
// "<path>.unreadable-<UTC time>" and never written over, a backup that reads becomes the file
// again, and a file bigger than `maxBytes` counts as damaged (it is not read). `what` names the
// file in the log ("the save").
KeptFileLoad loadKeptFile(const std::filesystem::path& path, std::string_view what, std::size_t maxBytes,
                          const KeptFileDecoder& decode);
// The prefix of the names damaged copies of `path` are set aside under.
std::string unreadablePrefixFor(const std::filesystem::path& path);

std::filesystem::path backupPathFor(const std::filesystem::path& path);

// The temporary a write of `path` goes through: "<path>.tmp-<pid>".
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

// Removes the temporaries that writes of `path` and of its backup left behind when their process
// was killed midway: "<path>.tmp-<pid>" and "<path>.bak.tmp-<pid>" whose process is no longer
// running (or is this one, before it writes). Nothing else is touched. Returns how many went.
std::size_t removeStaleTemporaries(const std::filesystem::path& path);

// One game per data folder: an exclusive lock (flock) on "<folder>/nightfold.lock", held while the
// object lives and let go by the system when the process ends, however it ends. The file holds the
// holder's process id, for the message a second game gives; it is never removed.
class FolderLock {
public:
    // None when the folder is taken or the lock file cannot be made; `error` says which, and
    // `heldElsewhere` is set in the first case.
    static std::unique_ptr<FolderLock> acquire(const std::filesystem::path& folder, std::string* error,
                                               bool* heldElsewhere = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Told the path of every file writeFileAtomically has replaced, once it is in place. A platform
// whose files live in memory until copied out (the browser's) persists them from here. One
// listener at a time; an empty function removes it.
void setWriteListener(std::function<void(const std::filesystem::path&)> listener);

} // namespace nf::files
