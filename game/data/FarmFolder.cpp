/*
 * Packs the farm on disk into one archive and puts a farm's parts back as files. Index i means the
 * same part in kFarmParts, kSaveNames, the table of defaults and FarmParts, with 3 for the
 * settings, so these orders must change together. PackFarm reads all four files, has
 * CheckFarmParts read them as an import would, and only then encodes. InstallFarm checks nothing
 * itself and relies on parts that were checked before.
 */
#include "game/data/FarmFolder.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/FarmTransferTexts.h"
#include "game/data/PlayerNotices.h"
#include "game/data/SaveFormat.h"
#include "game/data/SaveObjectBinaryF.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace nightfold {

namespace fs = std::filesystem;

namespace {

// The save files, as SaveObjectBinaryF names them, in the order of kFarmParts.
constexpr std::string_view kSaveNames[] = {"/save.t", "/savetime.t", "/saveTutorial.t"};

// What the settings store writes when it holds nothing: the defaults.
constexpr std::string_view kDefaultSettings = "{\n  \"floats\": {},\n  \"ints\": {},\n  \"strings\": {}\n}\n";

// The file's bytes, what the game makes of its absence, or none with `error` set.
std::optional<std::string> readPart(const fs::path& path, std::size_t maxBytes, const std::string& absent,
                                    std::string& error) {
    std::string why;
    int code = 0;
    auto bytes = nf::files::readFile(path, &why, &code, maxBytes);
    if (bytes)
        return bytes;
    // An empty `absent` marks a file the farm cannot do without. For save.t a missing file thus
    // ends in NoFarmToExport, while the other three are filled in with their defaults.
    if (code == ENOENT && !absent.empty())
        return absent;
    error = code == ENOENT ? farm_texts::NoFarmToExport()
                           : farm_texts::ExportCouldNotBeSaved(path.filename().string() + ": " +
                                                               PlayerNotices::Reason(code));
    return std::nullopt;
}

} // namespace

FarmPacking PackFarm(const fs::path& settingsFile) {
    FarmPacking packing;
    FarmParts parts;
    // The first entry stays empty on purpose: a default here would let a folder without a farm be
    // exported as one.
    const std::string absent[] = {std::string(), EncodeSave(OfflineTime{}), EncodeSave(TutorialData{}),
                                  std::string(kDefaultSettings)};
    for (std::size_t i = 0; i < kFarmPartCount; ++i) {
        const fs::path path = i < 3 ? SaveObjectBinaryF::PathFor(kSaveNames[i]) : settingsFile;
        if (path.empty()) {
            packing.error = farm_texts::ExportCouldNotBeSaved("no data folder is set");
            return packing;
        }
        auto bytes = readPart(path, kFarmParts[i].maxBytes, absent[i], packing.error);
        if (!bytes)
            return packing;
        parts.bytes[i] = std::move(*bytes);
    }
    // The parts are moved in and come back in checked.parts, so `parts` must not be used after
    // this.
    FarmImport checked = CheckFarmParts(std::move(parts));
    if (!checked.ok()) {
        packing.error = farm_texts::FarmFileUnreadable(checked.badPart, checked.badPartWhy);
        return packing;
    }
    packing.archive = EncodeFarmArchive(checked.parts);
    return packing;
}

bool InstallFarm(const FarmParts& parts, const fs::path& settingsFile, std::string* error) {
    // The progress last: a stop midway leaves the old progress with the new tutorial and time at
    // worst, never the new progress under the old tutorial's steps.
    for (std::size_t i : {std::size_t(2), std::size_t(1), std::size_t(0)})
        if (!SaveObjectBinaryF::ReplaceObject(kSaveNames[i], parts.bytes[i], error))
            return false;
    std::string why;
    // The settings are written after the saves, so a failure here returns false with all three
    // saves already the new farm's.
    if (!nf::files::writeFileAtomically(settingsFile, parts.settings(), nf::files::KeepBackup::No, &why)) {
        nf::log::error("cannot write ", settingsFile.string(), ": ", why);
        if (error)
            *error = why;
        return false;
    }
    // The backup beside the settings belongs to the replaced farm. Its removal decides nothing:
    // the error code keeps a failure from throwing, and the result is true either way.
    std::error_code ec;
    fs::remove(nf::files::backupPathFor(settingsFile), ec);
    return true;
}

std::string FarmFileName(const nf::DateTime& at, bool beforeImport) {
    char stamp[32];
    // The stamp stops at minutes, so two exports within one minute get the same name;
    // UnusedFarmPath then tells them apart.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", at.year, at.month, at.day, at.hour,
                  at.minute);
    return std::string(beforeImport ? "nightfold-farm-before-import-" : "nightfold-farm-") + stamp +
           ".nightfold";
}

fs::path UnusedFarmPath(const fs::path& folder, const std::string& fileName) {
    const fs::path name(fileName);
    fs::path path = folder / name;
    std::error_code ec;
    // Each try starts from the original name, so "a.nightfold" leads to "a-2.nightfold" and then
    // "a-3.nightfold", not "a-2-3.nightfold".
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = folder / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
    return path;
}

} // namespace nightfold
