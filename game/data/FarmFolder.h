#pragma once
// A farm's files on disk as one archive, and back: the three saves in the data folder
// (SaveObjectBinaryF's folder, which must be set) and the settings file. The game's export and
// import and the save tool's export and import all go through these two calls.

#include "engine/core/Clock.h"
#include "game/data/FarmArchive.h"

#include <filesystem>
#include <optional>
#include <string>

namespace nightfold {

struct FarmPacking {
    std::optional<std::string> archive; // none when the farm could not be packed
    std::string error;                  // the player's words, then
};

// The archive of the farm on disk, each file as it stands. A log-out time, tutorial or settings
// file that is not there goes in as the game reads its absence (no time away, the tutorial's
// first step, the default settings). No farm (no save.t) or a file that does not read refuses
// the export: an archive never holds what an import would refuse.
FarmPacking PackFarm(const std::filesystem::path& settingsFile);

// Puts the parts (read and checked: FarmImport) in place of the farm on disk: each save replaces
// its file with nothing of the old one kept (no backup, no damaged copies, no notices of them),
// and the settings file likewise; the tutorial and the log-out time first, the progress last.
// False with the reason when a write failed; the files written before it are then the new
// farm's, so the caller puts the farm it kept back with another call.
bool InstallFarm(const FarmParts& parts, const std::filesystem::path& settingsFile, std::string* error);

// The name an export is offered under: "nightfold-farm-2026-03-01-0900.nightfold", and for the
// farm an import replaces "nightfold-farm-before-import-2026-03-01-0900.nightfold".
std::string FarmFileName(const nf::DateTime& at, bool beforeImport = false);

// `folder` / `fileName`, or when that is taken the first of "NAME-2.nightfold", "NAME-3..." that
// is not: an export never writes over an earlier one.
std::filesystem::path UnusedFarmPath(const std::filesystem::path& folder, const std::string& fileName);

} // namespace nightfold
