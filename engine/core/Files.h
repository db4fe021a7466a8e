#pragma once
// Files: the persistent data folder and safe whole-file replacement. Every write that replaces a
// file goes through a temporary file in the same folder, is flushed to disk and renamed over the
// old one, so a crash leaves either the old or the new contents, never a torn file.

#include <cstddef>
#include <filesystem>
#include <functional>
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
// as "<path>.bak" (the file itself always exists throughout). Returns false with a reason on failure;
// the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, KeepBackup keep,
                         std::string* error);

// Reads a whole file. None when it does not exist or cannot be read (`error` says which).
std::optional<std::string> readFile(const std::filesystem::path& path, std::string* error);

std::filesystem::path backupPathFor(const std::filesystem::path& path);

// The temporary a write of `path` goes through: "<path>.tmp-<pid>".
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

// Removes the temporaries that writes of `path` and of its backup left behind when their process
// was killed midway: "<path>.tmp-<pid>" and "<path>.bak.tmp-<pid>" whose process is no longer
// running (or is this one, before it writes). Nothing else is touched. Returns how many went.
std::size_t removeStaleTemporaries(const std::filesystem::path& path);

// Told the path of every file writeFileAtomically has replaced, once it is in place. A platform
// whose files live in memory until copied out (the browser's) persists them from here. One
// listener at a time; an empty function removes it.
void setWriteListener(std::function<void(const std::filesystem::path&)> listener);

} // namespace nf::files
