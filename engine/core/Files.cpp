#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nf::files {
namespace fs = std::filesystem;

namespace {
std::function<void(const fs::path&)>& writeListener() {
    static std::function<void(const fs::path&)> listener;
    return listener;
}

void setError(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
}

void setCode(int* errorCode, int code) {
    if (errorCode)
        *errorCode = code;
}

std::string errnoText() {
    return std::strerror(errno);
}

// Writes and fsyncs a fresh file; the caller renames it into place.
bool writeDurably(const fs::path& path, std::string_view bytes, std::string* error, int* errorCode) {
    const auto fail = [&](const char* step, int fd) {
        const int code = errno;
        setError(error, std::string(step) + " " + path.string() + ": " + std::strerror(code));
        setCode(errorCode, code);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create", -1);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write", fd);
        }
        written += size_t(n);
    }
    if (::fsync(fd) != 0)
        return fail("cannot flush", fd);
    if (::close(fd) != 0)
        return fail("cannot close", -1);
    return true;
}

// Puts a second name on the old contents for the backup. A hard link costs nothing; file systems
// without them (the browser's in-memory and IndexedDB ones, FAT) get a durable copy instead.
bool keepOldContents(const fs::path& path, const fs::path& backupTemp) {
    if (::link(path.c_str(), backupTemp.c_str()) == 0)
        return true;
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EXDEV)
        return false;
    const int why = errno;
    const std::optional<std::string> old = readFile(path, nullptr);
    if (!old) {
        errno = why;
        return false;
    }
    return writeDurably(backupTemp, *old, nullptr, nullptr);
}

// Flushes the directory entry, so that the rename itself survives a power loss. This is best
// effort: failures are ignored, since the new file is already in place. A bare file name has an
// empty parent, which means the current folder.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

namespace {
// `override`, else $<variable>/nightfold, else ~/<fallback>/nightfold, created.
std::optional<fs::path> resolveFolder(const std::optional<fs::path>& override, const char* variable,
                                      const char* fallback, const char* what, std::string* error) {
    fs::path folder;
    if (override) {
        folder = *override;
    } else if (const char* xdg = std::getenv(variable); xdg && *xdg) {
        folder = fs::path(xdg) / "nightfold";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = fs::path(home) / fallback / "nightfold";
    } else {
        setError(error, std::string("no ") + what + " folder: neither " + variable +
                            " nor HOME is set (use --data-dir)");
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        setError(error, std::string("cannot create the ") + what + " folder " + folder.string() + ": " +
                            (ec ? ec.message() : std::string("not a directory")));
        return std::nullopt;
    }
    return folder;
}
} // namespace

std::optional<fs::path> resolveDataFolder(const std::optional<fs::path>& override, std::string* error) {
    return resolveFolder(override, "XDG_DATA_HOME", ".local/share", "data", error);
}

std::optional<fs::path> resolveConfigFolder(const std::optional<fs::path>& override, std::string* error) {
    return resolveFolder(override, "XDG_CONFIG_HOME", ".config", "configuration", error);
}

bool moveFileIfAbsent(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    if (fs::exists(to, ec) || !fs::exists(from, ec))
        return true;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link) {
        setError(error, "cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
        return false;
    }
    // Another file system: the copy is made durable and put in place before the original goes.
    auto bytes = readFile(from, error);
    if (!bytes || !writeFileAtomically(to, *bytes, KeepBackup::No, error))
        return false;
    fs::remove(from, ec);
    return true;
}

fs::path backupPathFor(const fs::path& path) {
    return fs::path(path.string() + ".bak");
}

fs::path temporaryPathFor(const fs::path& path) {
    return fs::path(path.string() + ".tmp-" + std::to_string(::getpid()));
}

namespace {
// The process id of `name` when it is exactly "<stem>.tmp-<digits>".
std::optional<long> temporaryOf(const std::string& name, const std::string& stem) {
    const std::string prefix = stem + ".tmp-";
    // At least one and at most ten digits may follow the prefix. For stem "a" and name "a.tmp-42",
    // the loop builds 4, then 42.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 10 ||
        name.compare(0, prefix.size(), prefix))
        return std::nullopt;
    long pid = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool runsElsewhere(long pid) {
    if (pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // does, but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace

std::size_t removeStaleTemporaries(const fs::path& path) {
    const std::string stems[] = {path.filename().string(), backupPathFor(path).filename().string()};
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::size_t removed = 0;
    std::error_code ec;
    // A folder that cannot be opened, or an error while stepping, ends the scan without throwing;
    // the count so far is returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const auto& stem : stems) {
            const auto pid = temporaryOf(name, stem);
            std::error_code kind;
            if (!pid || runsElsewhere(*pid) || !it->is_regular_file(kind))
                continue;
            if (::unlink(it->path().c_str()) == 0)
                ++removed;
        }
    }
    return removed;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, KeepBackup keep, std::string* error,
                         int* errorCode) {
    const fs::path temp = temporaryPathFor(path);
    if (!writeDurably(temp, bytes, error, errorCode)) {
        ::unlink(temp.c_str());
        return false;
    }
    std::error_code ec;
    if (keep == KeepBackup::Yes && fs::exists(path, ec)) {
        // The old contents get the backup name while the file itself stays in place, so there is
        // no moment at which neither exists. A backup that cannot be made (a folder in its place,
        // no room for a copy) must not cost the save itself: the file is replaced all the same.
        const fs::path backup = backupPathFor(path);
        const fs::path backupTemp = temporaryPathFor(backup);
        ::unlink(backupTemp.c_str());
        if (!keepOldContents(path, backupTemp) || ::rename(backupTemp.c_str(), backup.c_str()) != 0) {
            log::warning("cannot keep a backup of ", path.string(), " as ", backup.string(), ": ",
                         errnoText(), "; the file is saved without one");
            ::unlink(backupTemp.c_str());
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        setError(error, "cannot replace " + path.string() + ": " + std::strerror(code));
        setCode(errorCode, code);
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    if (writeListener())
        writeListener()(path);
    return true;
}

std::unique_ptr<FolderLock> FolderLock::acquire(const fs::path& folder, std::string* error,
                                                bool* heldElsewhere) {
    if (heldElsewhere)
        *heldElsewhere = false;
    const fs::path path = folder / "nightfold.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot open " + path.string() + ": " + errnoText());
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        std::string holder;
        char text[32] = {};
        if (::pread(fd, text, sizeof text - 1, 0) > 0)
            for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
                holder += *c;
        ::close(fd);
        if (code == ENOSYS || code == EOPNOTSUPP || code == ENOLCK) // a file system without locks
            return std::unique_ptr<FolderLock>(new FolderLock(-1));
        if (code == EWOULDBLOCK) {
            if (heldElsewhere)
                *heldElsewhere = true;
            setError(error, "the farm in " + folder.string() + " is open in another game" +
                                (holder.empty() ? std::string() : " (process " + holder + ")"));
        } else {
            setError(error, "cannot lock " + path.string() + ": " + std::strerror(code));
        }
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
        log::warning("cannot write the process id into ", path.string(), ": ", errnoText());
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // lets go of the lock
}

void setWriteListener(std::function<void(const fs::path&)> listener) {
    writeListener() = std::move(listener);
}

std::optional<std::string> readFile(const fs::path& path, std::string* error, int* errorCode,
                                    std::size_t maxBytes) {
    const auto fail = [&](int code, std::string message) -> std::optional<std::string> {
        setError(error, std::move(message));
        setCode(errorCode, code);
        return std::nullopt;
    };
    // Not blocking, so that a pipe in the file's place is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        return fail(code, code == ENOENT ? path.string() + " does not exist"
                                         : "cannot open " + path.string() + ": " + std::strerror(code));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code, "cannot read " + path.string() + ": " + std::strerror(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return fail(code,
                    "cannot read " + path.string() + ": " +
                        (S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a plain file"));
    }
    const auto tooLarge = [&] {
        ::close(fd);
        return fail(EFBIG, path.string() + " is larger than " + std::to_string(maxBytes) +
                               " bytes, more than such a file ever holds");
    };
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return fail(code, "cannot read " + path.string() + ": " + std::strerror(code));
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) // it grew while it was read
            return tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// ---- files kept with a backup

namespace {

// "20261223T014502Z": sorts by time and is safe in any file system.
std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Moves a damaged file out of the way under a name nothing else uses; empty when it stays.
fs::path setAside(const fs::path& path, std::string_view what) {
    const std::string base = unreadablePrefixFor(path) + utcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        log::error("cannot move the unreadable ", what, " ", path.string(), " aside: ", ec.message());
        return {};
    }
    log::warning("the unreadable ", what, " was kept as ", target.string());
    return target;
}

// Whether a read failure means the file is there but could not be read, as opposed to a file that
// is missing or too large to be what it should be.
bool cannotRead(int code) {
    return code != ENOENT && code != EFBIG;
}

} // namespace

std::string unreadablePrefixFor(const fs::path& path) {
    return path.string() + ".unreadable-";
}

KeptFileLoad loadKeptFile(const fs::path& path, std::string_view what, std::size_t maxBytes,
                          const KeptFileDecoder& decode) {
    KeptFileLoad result;
    const fs::path backup = backupPathFor(path);
    // Whether a name is taken at all: a folder or a file that cannot be opened counts as there.
    const auto there = [](const fs::path& p) {
        struct stat info {};
        return ::lstat(p.c_str(), &info) == 0;
    };
    const bool fileThere = there(path);
    if (!fileThere && !there(backup))
        return result; // a first start

    if (fileThere) {
        std::string readError, why;
        int code = 0;
        auto bytes = readFile(path, &readError, &code, maxBytes);
        if (!bytes && cannotRead(code)) {
            // The file may be perfectly good: it is not damaged, and nothing may be done to it.
            log::error(readError);
            result.outcome = KeptFileLoad::Outcome::CannotRead;
            result.problem = readError;
            return result;
        }
        if (bytes && decode(*bytes, why)) {
            result.outcome = KeptFileLoad::Outcome::Loaded;
            return result;
        }
        result.problem = bytes ? why : readError;
        log::error("the ", what, " ", path.string(), " cannot be read: ", result.problem);
    } else {
        // Only a backup: the file went (deleted by hand, or a delete stopped midway) while the
        // previous version stayed. That version is the player's; it is never written over.
        log::warning("the ", what, " ", path.string(), " is missing but its backup is there");
    }

    // The previous version, if it reads, becomes the file again; what does not read is kept aside.
    std::optional<std::string> backupBytes;
    std::string backupError;
    if (there(backup)) {
        int code = 0;
        backupBytes = readFile(backup, &backupError, &code, maxBytes);
        if (!backupBytes && cannotRead(code)) {
            log::error(backupError);
            result.outcome = KeptFileLoad::Outcome::CannotRead;
            result.problem = backupError;
            return result;
        }
    }
    const bool backupReads = backupBytes && decode(*backupBytes, backupError);
    result.outcome = backupReads ? KeptFileLoad::Outcome::FromBackup : KeptFileLoad::Outcome::Lost;
    if (fileThere && (result.keptAs = setAside(path, what)).empty())
        return result; // decode left the backup's record, or none, in place
    if (there(backup) && !backupReads) {
        log::error("its backup ", backup.string(), " cannot be read either: ", backupError);
        setAside(backup, what);
    }
    if (backupReads) {
        std::string writeError;
        if (!writeFileAtomically(path, *backupBytes, KeepBackup::No, &writeError))
            log::error("cannot restore ", path.string(), " from its backup: ", writeError);
        log::warning("loaded the previous version of ", path.string(), " from its backup");
    }
    return result;
}

} // namespace nf::files
