// nightfold-save: looks into and makes the game's save files.
//
//   nightfold-save dump FILE              print the save as JSON
//   nightfold-save check FILE             say whether the save reads, and as what
//   nightfold-save write KIND JSON FILE   write a save of KIND (player, time, tutorial) from JSON
//                                         (a file, or - for standard input)
//   nightfold-save copy IN OUT            load a save and write it back unchanged
//   nightfold-save export DIR FILE        pack the farm in data folder DIR into one farm file
//                                         (FILE - prints its code instead)
//   nightfold-save import FILE DIR        put the farm of a farm file or code (- for standard
//                                         input) in place of the farm in DIR, kept first as a file
//
// Exit status: 0 on success, 2 with one line naming the offset and the reason when a save (or the
// JSON) is bad, 1 for wrong usage or a file that cannot be read or written.

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "game/Version.h"
#include "game/data/FarmArchive.h"
#include "game/data/FarmFolder.h"
#include "game/data/SaveJson.h"
#include "game/data/SaveObjectBinaryF.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace nightfold;
namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadFile = 2;

// Far beyond the JSON of the largest save the game reads (a few megabytes).
constexpr std::size_t kMaxJsonBytes = 64u << 20;

constexpr const char* kUsage =
    "usage: nightfold-save dump FILE\n"
    "       nightfold-save check FILE\n"
    "       nightfold-save write player|time|tutorial JSON FILE   (JSON may be - for standard input)\n"
    "       nightfold-save copy IN OUT\n"
    "       nightfold-save export DIR FILE|-   [--settings FILE]\n"
    "       nightfold-save import FILE|- DIR   [--settings FILE]\n"
    "       nightfold-save --help | --version\n";

int usage() {
    std::cerr << kUsage;
    return kFailed;
}

int help() {
    std::cout << "nightfold-save " << kGameVersion << " — looks into and makes Nightfold's save files.\n\n"
              << kUsage
              << "\n  dump   print the save as JSON (member names as carried in the file)\n"
                 "  check  say whether the save reads, and as what\n"
                 "  write  write a save of KIND from JSON; what the game would refuse is never written\n"
                 "  copy   load a save and write it back unchanged\n"
                 "  export pack the farm in data folder DIR (its three saves and settings.json) into\n"
                 "         one farm file, as the game's Export farm does; - prints its code instead\n"
                 "  import check a farm file or code (- reads standard input) whole, keep the farm in\n"
                 "         DIR as a farm file in DIR, then put the imported farm in its place\n"
                 "  --settings FILE  the settings file, when it is not DIR/settings.json (a game\n"
                 "         started without --data-dir keeps it in $XDG_CONFIG_HOME/nightfold)\n\n"
                 "Exit status: 0 on success, 2 for a bad save or JSON (one line with the reason),\n"
                 "1 for wrong usage or a file that cannot be read or written.\n";
    return kOk;
}

const char* kindName(const AnySave& save) {
    switch (save.index()) {
    case 0:
        return "PlayerData";
    case 1:
        return "OfflineTime";
    default:
        return "TutorialData";
    }
}

// Reads and decodes a save; on failure prints the one line and leaves `status` set. `library`
// receives the library name the file carries.
std::optional<AnySave> load(const std::string& path, int& status, std::string* library = nullptr) {
    std::string error;
    int code = 0;
    auto bytes = nf::files::readFile(path, &error, &code, kMaxSaveFileBytes);
    if (!bytes) {
        std::cerr << "nightfold-save: " << error << "\n";
        status = code == EFBIG ? kBadFile : kFailed; // too large is no save; the rest is the disk's
        return std::nullopt;
    }
    auto decoded = DecodeAnySave(*bytes);
    if (!decoded.save) {
        std::cerr << "nightfold-save: " << path << ": " << decoded.error.describe() << "\n";
        status = kBadFile;
        return std::nullopt;
    }
    if (library)
        *library = decoded.library;
    return decoded.save;
}

// Writes a save's bytes over `path`; `source` names the input in the one-line reason. What the
// game would refuse to load is never written: the bytes go through the same reader first.
int storeBytes(const std::string& path, const std::string& bytes, const std::string& source) {
    if (auto back = DecodeAnySave(bytes); !back.save) {
        std::cerr << "nightfold-save: " << source << ": the save would not load (" << back.error.reason
                  << ")\n";
        return kBadFile;
    }
    std::string error;
    // The file may be a live save: the version it replaces is kept as its backup, as the game does.
    if (!nf::files::writeFileAtomically(path, bytes, nf::files::KeepBackup::Yes, &error)) {
        std::cerr << "nightfold-save: " << error << "\n";
        return kFailed;
    }
    return kOk;
}

int dump(const std::string& path) {
    int status = kOk;
    auto save = load(path, status);
    if (!save)
        return status;
    std::cout << SaveToJson(*save).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
    return kOk;
}

int check(const std::string& path) {
    int status = kOk;
    auto save = load(path, status);
    if (!save)
        return status;
    // The game reads any text as a log-out time, but only a date and time means time away.
    if (const auto* time = std::get_if<std::shared_ptr<OfflineTime>>(&*save))
        if (const auto& text = (*time)->savetime; text && !OfflineTime::ParseSavetime(*text)) {
            // Quoted and escaped, and cut short, so the reason stays one line.
            const std::string shown =
                nlohmann::ordered_json(text->substr(0, 40))
                    .dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
            std::cerr << "nightfold-save: " << path << ": the log-out time " << shown
                      << " is not a date and time of the years 1 to 9999 (MM/dd/yyyy HH:mm:ss)\n";
            return kBadFile;
        }
    std::cout << path << ": a valid " << kindName(*save) << " save\n";
    return kOk;
}

int write(const std::string& kindWord, const std::string& jsonPath, const std::string& out) {
    const auto kind = SaveKindFromName(kindWord);
    if (!kind) {
        std::cerr << "nightfold-save: unknown kind \"" << kindWord << "\" (player, time or tutorial)\n";
        return kFailed;
    }
    std::string text;
    std::ifstream file;
    if (jsonPath != "-") {
        file.open(jsonPath, std::ios::binary);
        if (!file) {
            std::cerr << "nightfold-save: cannot open " << jsonPath << "\n";
            return kFailed;
        }
    }
    std::istream& in = jsonPath == "-" ? std::cin : file;
    // Read no further than just past the bound, so a hostile input never fills the memory.
    char chunk[1 << 16];
    while (text.size() <= kMaxJsonBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        std::cerr << "nightfold-save: cannot read " << jsonPath << "\n";
        return kFailed;
    }
    if (text.size() > kMaxJsonBytes) {
        std::cerr << "nightfold-save: " << jsonPath << ": more than " << (kMaxJsonBytes >> 20)
                  << " MiB, more than any save holds\n";
        return kBadFile;
    }
    std::optional<AnySave> save;
    try {
        save = SaveFromJson(*kind, ParseSaveJson(text));
    } catch (const SaveJsonError& e) {
        std::cerr << "nightfold-save: " << jsonPath << ": " << e.what() << "\n";
        return kBadFile;
    }
    return storeBytes(out, EncodeAnySave(*save), jsonPath);
}

// Unchanged includes the library name the file carries.
int copy(const std::string& in, const std::string& out) {
    int status = kOk;
    std::string library;
    auto save = load(in, status, &library);
    if (!save)
        return status;
    return storeBytes(out, EncodeAnySave(*save, library), in);
}

// ---- farm files

nf::DateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

fs::path settingsOf(const fs::path& folder, const std::optional<std::string>& settings) {
    return settings ? fs::path(*settings) : folder / "settings.json";
}

int exportFarm(const std::string& folder, const std::string& out,
               const std::optional<std::string>& settings) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "nightfold-save: " << folder << " is not a folder\n";
        return kFailed;
    }
    SaveObjectBinaryF::SetFolder(folder);
    const FarmPacking packing = PackFarm(settingsOf(folder, settings));
    if (!packing.archive) {
        std::cerr << "nightfold-save: " << folder << ": " << packing.error << "\n";
        return kBadFile;
    }
    if (out == "-") {
        std::cout << FarmCodeOf(*packing.archive) << "\n";
        return kOk;
    }
    std::string error;
    if (!nf::files::writeFileAtomically(out, *packing.archive, nf::files::KeepBackup::No, &error)) {
        std::cerr << "nightfold-save: " << error << "\n";
        return kFailed;
    }
    return kOk;
}

int importFarm(const std::string& in, const std::string& folder, const std::optional<std::string>& settings) {
    std::string bytes;
    if (in == "-") {
        char chunk[1 << 16];
        while (bytes.size() <= kMaxFarmCodeChars && std::cin.read(chunk, sizeof chunk).gcount() > 0)
            bytes.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
    } else {
        std::string error;
        int code = 0;
        auto read = nf::files::readFile(in, &error, &code, kMaxFarmCodeChars);
        if (!read) {
            std::cerr << "nightfold-save: " << error << "\n";
            return code == EFBIG ? kBadFile : kFailed;
        }
        bytes = std::move(*read);
    }
    const FarmImport farm = ReadFarmImport(bytes, in == "-" ? FarmSource::Code : FarmSource::File);
    if (!farm.ok()) {
        std::cerr << "nightfold-save: " << in << ": " << farm.reason << "\n";
        return kBadFile;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "nightfold-save: " << folder << " is not a folder\n";
        return kFailed;
    }
    // Never under a game that is playing this farm: its next save would undo the import.
    std::string error;
    const auto lock = nf::files::FolderLock::acquire(folder, &error);
    if (!lock) {
        std::cerr << "nightfold-save: " << error << ": close the game first\n";
        return kFailed;
    }
    SaveObjectBinaryF::SetFolder(folder);
    const fs::path settingsFile = settingsOf(folder, settings);
    if (SaveObjectBinaryF::Exists("/save.t")) {
        const FarmPacking kept = PackFarm(settingsFile);
        if (!kept.archive) {
            std::cerr << "nightfold-save: nothing was changed: the farm in " << folder
                      << " could not be kept first (" << kept.error << ")\n";
            return kBadFile;
        }
        const fs::path keptFile = UnusedFarmPath(folder, FarmFileName(localNow(), true));
        if (!nf::files::writeFileAtomically(keptFile, *kept.archive, nf::files::KeepBackup::No, &error)) {
            std::cerr << "nightfold-save: nothing was changed: " << error << "\n";
            return kFailed;
        }
        std::cout << "the farm it replaces is kept in " << keptFile.string() << "\n";
    }
    if (!InstallFarm(farm.parts, settingsFile, &error)) {
        std::cerr << "nightfold-save: " << error << "\n";
        return kFailed;
    }
    std::cout << folder << ": day " << farm.player->dayCounting << ", " << farm.player->coin << " coins, "
              << farm.player->animalList->Count() << " animals\n";
    return kOk;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
        return help();
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "nightfold-save " << kGameVersion << "\n";
        return kOk;
    }
    if (args.size() == 2 && args[0] == "dump")
        return dump(args[1]);
    if (args.size() == 2 && args[0] == "check")
        return check(args[1]);
    if (args.size() == 4 && args[0] == "write")
        return write(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "copy")
        return copy(args[1], args[2]);
    if ((args.size() == 3 || (args.size() == 5 && args[3] == "--settings")) &&
        (args[0] == "export" || args[0] == "import")) {
        const auto settings = args.size() == 5 ? std::optional<std::string>(args[4]) : std::nullopt;
        return args[0] == "export" ? exportFarm(args[1], args[2], settings)
                                   : importFarm(args[1], args[2], settings);
    }
    return usage();
}
