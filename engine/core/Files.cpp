#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sstream>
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

std::string errnoText() {
    return std::strerror(errno);
}

// Writes and fsyncs a fresh file; the caller renames it into place.
bool writeDurably(const fs::path& path, std::string_view bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot create " + path.string() + ": " + errnoText());
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setError(error, "cannot write " + path.string() + ": " + errnoText());
            ::close(fd);
            return false;
        }
        written += size_t(n);
    }
    if (::fsync(fd) != 0) {
        setError(error, "cannot flush " + path.string() + ": " + errnoText());
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        setError(error, "cannot close " + path.string() + ": " + errnoText());
        return false;
    }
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
    return writeDurably(backupTemp, *old, nullptr);
}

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
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace

std::size_t removeStaleTemporaries(const fs::path& path) {
    const std::string stems[] = {path.filename().string(), backupPathFor(path).filename().string()};
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::size_t removed = 0;
    std::error_code ec;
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

bool writeFileAtomically(const fs::path& path, std::string_view bytes, KeepBackup keep, std::string* error) {
    const fs::path temp = temporaryPathFor(path);
    if (!writeDurably(temp, bytes, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (keep == KeepBackup::Yes && fs::exists(path)) {
        // The old contents get the backup name while the file itself stays in place, so there is
        // no moment at which neither exists.
        const fs::path backup = backupPathFor(path);
        const fs::path backupTemp = temporaryPathFor(backup);
        ::unlink(backupTemp.c_str());
        if (!keepOldContents(path, backupTemp) || ::rename(backupTemp.c_str(), backup.c_str()) != 0) {
            setError(error, "cannot keep a backup of " + path.string() + ": " + errnoText());
            ::unlink(backupTemp.c_str());
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace " + path.string() + ": " + errnoText());
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    if (writeListener())
        writeListener()(path);
    return true;
}

void setWriteListener(std::function<void(const fs::path&)> listener) {
    writeListener() = std::move(listener);
}

std::optional<std::string> readFile(const fs::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error,
                 fs::exists(path) ? "cannot open " + path.string() : path.string() + " does not exist");
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        setError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return std::move(out).str();
}

} // namespace nf::files
