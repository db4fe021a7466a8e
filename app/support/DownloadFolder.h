#pragma once
// Where a file the game hands the player goes on the desktop: the user's download folder, as
// $XDG_DOWNLOAD_DIR names it (in the environment, or in $XDG_CONFIG_HOME/user-dirs.dirs where
// the desktop keeps it), else the home folder.

#include <filesystem>
#include <optional>

namespace nightfold::app {

// None only when neither a download folder nor a home folder can be found.
std::optional<std::filesystem::path> downloadFolder();

} // namespace nightfold::app
