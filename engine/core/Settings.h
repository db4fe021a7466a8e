#pragma once
// The key-value settings store: whole numbers, reals and strings by key. It lives in one file in
// the data folder, written atomically with the previous version kept as its backup, as the saves
// are. A damaged file falls back to the backup and is set aside; with neither readable the defaults
// apply with one warning. A file that is there but cannot be read at all is refused (see open).
// Without a file (tests) it is memory only.

#include "engine/core/Files.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nf {

class Settings {
public:
    // The largest settings file read: four switches and a clock arrow take a few hundred bytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    // Whether `text` is a settings file the store reads; false with the reason when it is not.
    static bool isReadable(std::string_view text, std::string* why = nullptr);

    // Loads the store from `file` (may not exist yet) and saves there from now on. Temporaries that
    // a killed write of the file left behind are removed first. False, with `error`, when the file
    // is there but cannot be read (permissions, a failing disk, a folder in its place): the store
    // then stays empty and writes nothing, so the file is never replaced.
    bool open(const std::filesystem::path& file, std::string* error = nullptr);
    const std::optional<std::filesystem::path>& file() const { return file_; }

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, std::string value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key);
    // Removes every key and saves at once, so a reset cannot come back after a crash.
    void deleteAll();
    // Writes the store when it changed since the last save. Returns false (and logs) on failure.
    bool save();
    bool dirty() const { return dirty_; }

private:
    bool write(files::KeepBackup keep);

    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> values_;
    std::optional<std::filesystem::path> file_;
    bool dirty_ = false;
};

} // namespace nf
