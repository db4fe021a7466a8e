// nightfold-save: looks into and makes the game's save files.
//
//   nightfold-save dump FILE              print the save as JSON
//   nightfold-save check FILE             say whether the save reads, and as what
//   nightfold-save write KIND JSON FILE   write a save of KIND (player, time, tutorial) from JSON
//                                         (a file, or - for standard input)
//   nightfold-save copy IN OUT            load a save and write it back unchanged
//
// Exit status: 0 on success, 2 with one line naming the offset and the reason when a save (or the
// JSON) is bad, 1 for wrong usage or a file that cannot be read or written.

#include "engine/core/Files.h"
#include "game/Version.h"
#include "game/data/SaveJson.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace nightfold;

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
                 "  copy   load a save and write it back unchanged\n\n"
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
    return usage();
}
