/*
 * Keeps typed values in one in-memory map and mirrors them to a JSON file with one section per
 * type. open fills the map, the setters change it and raise the dirty flag, and save writes the
 * whole map back when that flag is up and a file was opened. Reads never touch the disk, and a
 * plain set stays in memory until save runs.
 */
#include "engine/core/Settings.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace nf {

void Settings::open(const std::filesystem::path& file) {
    file_ = file;
    values_.clear();
    dirty_ = false;
    files::removeStaleTemporaries(file); // what a write killed midway left behind
    std::string error;
    // A file that does not exist yet leaves the store empty without a warning.
    if (!std::filesystem::exists(file))
        return;
    auto text = files::readFile(file, &error);
    if (!text) {
        log::warning("settings: ", error, "; using defaults");
        return;
    }
    try {
        // at throws when a section is missing, so a file lacking one of the three is rejected just
        // like malformed JSON.
        const auto doc = nlohmann::json::parse(*text);
        for (const auto& [key, v] : doc.at("ints").items())
            values_[key] = v.get<int>();
        for (const auto& [key, v] : doc.at("floats").items())
            values_[key] = v.get<float>();
        for (const auto& [key, v] : doc.at("strings").items())
            values_[key] = v.get<std::string>();
    } catch (const std::exception& e) {
        // Drops the entries read before the failure as well, so a bad file never leaves the store
        // half loaded.
        values_.clear();
        log::warning("settings: ", file.string(), " is unreadable (", e.what(), "); using defaults");
    }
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
    // Raised even when the map was already empty, because save would otherwise skip the write and
    // leave the old file in place.
    dirty_ = true;
    save();
}

bool Settings::save() {
    if (!dirty_ || !file_)
        return true;
    // Empty sections are written too, since open requires all three.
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
    if (!files::writeFileAtomically(*file_, doc.dump(2) + "\n", files::KeepBackup::No, &error)) {
        log::error("settings: ", error);
        // The dirty flag stays up here, so the next save tries again.
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace nf
