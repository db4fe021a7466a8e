#pragma once
// Where the settings live: "settings.json" in the configuration folder ($XDG_CONFIG_HOME/nightfold),
// apart from the saves in the data folder. Earlier versions kept it in the data folder; a player's
// file there (and its backup) moves over at the first start that finds it, and never again.
// With --data-dir everything stays in that one folder, as tests and scripts expect.

#include <filesystem>
#include <optional>
#include <string>

namespace nightfold::app {

inline constexpr const char* kSettingsFileName = "settings.json";

// The settings file to open. When the configuration folder cannot be had, or the move fails, the
// data folder's file, with `warning` saying why (nothing is lost either way); none only when
// neither folder exists.
std::filesystem::path settingsFile(const std::filesystem::path& dataFolder,
                                   const std::optional<std::filesystem::path>& dataDirOverride,
                                   std::string* warning);

} // namespace nightfold::app
