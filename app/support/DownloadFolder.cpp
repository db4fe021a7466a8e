/*
 * Tries the environment variable, then the user-dirs.dirs entry, then the home folder, and returns
 * the first that names an existing absolute directory. A source that is unset or fails that check
 * just gives way to the next. Nothing is cached, so each call reads the environment again.
 */
#include "app/support/DownloadFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace nightfold::app {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so no caller builds a path from an empty string.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing path plain false instead of an exception.
    return path.is_absolute() && fs::is_directory(path, ec);
}

// XDG_DOWNLOAD_DIR="$HOME/Downloads" in user-dirs.dirs: a quoted path, absolute or under $HOME.
std::optional<fs::path> fromUserDirs(const std::optional<std::string>& home) {
    const auto config = environment("XDG_CONFIG_HOME");
    const fs::path file = config ? fs::path(*config) / "user-dirs.dirs"
                          : home ? fs::path(*home) / ".config/user-dirs.dirs"
                                 : fs::path();
    if (file.empty())
        return std::nullopt;
    std::ifstream in(file);
    constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The match must sit at column 0, which passes over commented-out entries.
        if (line.rfind(key, 0) != 0)
            continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            return std::nullopt;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) {
            if (!home)
                return std::nullopt;
            // With home "/home/me", "$HOME/Downloads" loses its first 5 characters and becomes
            // "/home/me/Downloads".
            value = *home + value.substr(5);
        }
        return fs::path(value);
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> downloadFolder() {
    const auto home = environment("HOME");
    if (const auto named = environment("XDG_DOWNLOAD_DIR"); named && isFolder(*named))
        return fs::path(*named);
    if (const auto listed = fromUserDirs(home); listed && isFolder(*listed))
        return listed;
    if (home && isFolder(*home))
        return fs::path(*home);
    return std::nullopt;
}

} // namespace nightfold::app
