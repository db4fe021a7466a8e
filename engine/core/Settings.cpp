#include "engine/core/Settings.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace nf {

namespace {
using Values = std::map<std::string, std::variant<int, float, std::string>>;

// The file's text as the store's values; false with the reason when it does not read as them.
bool parseText(std::string_view text, Values& read, std::string& why) {
    read.clear();
    try {
        const auto doc = nlohmann::json::parse(text);
        for (const auto& [key, v] : doc.at("ints").items())
            read[key] = v.get<int>();
        for (const auto& [key, v] : doc.at("floats").items())
            read[key] = v.get<float>();
        for (const auto& [key, v] : doc.at("strings").items())
            read[key] = v.get<std::string>();
        return true;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}
} // namespace

bool Settings::isReadable(std::string_view text, std::string* why) {
    Values read;
    std::string reason;
    if (text.size() > kMaxFileBytes)
        reason = "larger than any settings file";
    else if (parseText(text, read, reason))
        return true;
    if (why)
        *why = reason;
    return false;
}

bool Settings::open(const std::filesystem::path& file, std::string* error) {
    file_ = file;
    values_.clear();
    dirty_ = false;
    files::removeStaleTemporaries(file); // what a write killed midway left behind
    // Kept as the saves are: a damaged file falls back to its backup (the settings before the last
    // change) and is set aside; only when neither reads do the defaults apply.
    Values read;
    const auto load = files::loadKeptFile(
        file, "settings file", kMaxFileBytes,
        [&read](std::string_view text, std::string& why) { return parseText(text, read, why); });
    if (load.outcome == files::KeptFileLoad::Outcome::CannotRead) {
        if (error)
            *error = load.problem;
        file_.reset(); // nothing is written over a file that may be good
        return false;
    }
    if (load.loaded())
        values_ = std::move(read); // else the defaults: the load has said what went
    return true;
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    // A key held under another type gives the fallback, with no conversion: after setFloat("x",
    // 3), getInt("x", 1) returns 1.
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                          : fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                            : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : fallback;
}

void Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}
void Settings::setFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}
void Settings::setString(const std::string& key, std::string value) {
    values_[key] = std::move(value);
    dirty_ = true;
}

void Settings::deleteKey(const std::string& key) {
    if (values_.erase(key))
        dirty_ = true;
}

void Settings::deleteAll() {
    values_.clear();
    dirty_ = true;
    // No backup of what was cleared: a damaged file after a reset must not bring the old settings back.
    if (write(files::KeepBackup::No) && file_) {
        std::error_code ec;
        std::filesystem::remove(files::backupPathFor(*file_), ec);
    }
}

bool Settings::save() {
    return write(files::KeepBackup::Yes);
}

bool Settings::write(files::KeepBackup keep) {
    if (!dirty_ || !file_)
        return true;
    nlohmann::json doc = {{"ints", nlohmann::json::object()},
                          {"floats", nlohmann::json::object()},
                          {"strings", nlohmann::json::object()}};
    for (const auto& [key, v] : values_) {
        if (std::holds_alternative<int>(v))
            doc["ints"][key] = std::get<int>(v);
        else if (std::holds_alternative<float>(v))
            doc["floats"][key] = std::get<float>(v);
        else
            doc["strings"][key] = std::get<std::string>(v);
    }
    std::string error;
    if (!files::writeFileAtomically(*file_, doc.dump(2) + "\n", keep, &error)) {
        log::error("settings: ", error);
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace nf
