// libFuzzer target for the file-level loader: the three save files and their backups, as the game
// finds them in its data folder after any mix of damage, loss and kills. The input is a pack of
// files: records of one slot byte (which file: save.t, save.t.bak, savetime.t, …), a 16-bit
// little-endian length and the bytes. Each input is laid out in a fresh folder and loaded twice;
// whatever it holds, the loads must keep these promises:
//
//  - a load returns a record only when a file or its backup holds one, and then the file is there
//    and reads as that very record;
//  - nothing is lost: every file that was there is still there under its name or set aside, byte
//    for byte, except a backup that was restored (it stays as the backup);
//  - nothing unreadable stays in place (so no later save writes over it), and no temporary is left;
//  - a second load is quiet and gives the same record.
//
// `nrbf_save_files_fuzzer --pack OUT SLOT=FILE...` writes a pack from real files, for the seeds.
// Built with clang under address and undefined-behaviour sanitizers.

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/data/SaveObjectBinaryF.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace nightfold;

constexpr const char* kSlots[] = {"save.t",         "save.t.bak",     "savetime.t",
                                  "savetime.t.bak", "saveTutorial.t", "saveTutorial.t.bak"};
constexpr std::size_t kSlotCount = sizeof kSlots / sizeof kSlots[0];

fs::path& folder() {
    static fs::path path;
    return path;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Packs real files into one input: `--pack OUT 0=save.t 1=save.t.bak …`.
int pack(int argc, char** argv) {
    std::string out;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            return 2;
        const std::string bytes = readAll(arg.substr(eq + 1));
        if (bytes.size() > 0xFFFF)
            return 2;
        out.push_back(static_cast<char>(std::stoi(arg.substr(0, eq))));
        out.push_back(static_cast<char>(bytes.size() & 0xFF));
        out.push_back(static_cast<char>(bytes.size() >> 8));
        out += bytes;
    }
    std::ofstream(argv[2], std::ios::binary) << out;
    return 0;
}

[[noreturn]] void broken(const char* promise, const std::string& detail) {
    std::fprintf(stderr, "broken promise: %s (%s)\n", promise, detail.c_str());
    std::abort();
}

std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder()))
        files[entry.path().filename().string()] = readAll(entry.path());
    return files;
}

template <class T> std::string encoded(const std::shared_ptr<T>& record) {
    return record ? EncodeSave(*record) : std::string();
}

// One save: its load, then the promises about what is on disk afterwards.
template <class T>
void check(const std::string& name, const std::shared_ptr<T>& loaded,
           const std::map<std::string, std::string>& before,
           const std::map<std::string, std::string>& after) {
    const std::string backup = name + ".bak";
    if (loaded) {
        auto file = after.find(name);
        if (file == after.end())
            broken("a loaded record is on disk", name);
        auto again = DecodeSave<T>(file->second);
        if (!again.record || EncodeSave(*again.record) != EncodeSave(*loaded))
            broken("the file reads as the loaded record", name);
    } else {
        if (after.count(name) || after.count(backup))
            broken("nothing unreadable stays in place", name);
    }
    for (const auto& which : {name, backup}) {
        auto was = before.find(which);
        if (was == before.end())
            continue;
        bool kept = false;
        for (const auto& [file, bytes] : after)
            if (bytes == was->second && (file == which || file.rfind(which + ".unreadable-", 0) == 0))
                kept = true;
        if (!kept)
            broken("every file that was there is kept", which);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (*argc >= 3 && std::strcmp((*argv)[1], "--pack") == 0)
        std::exit(pack(*argc, *argv));
    // A folder of our own, in memory when the system has one: every input writes several files.
    const char* base = std::getenv("NIGHTFOLD_FUZZ_DIR");
    std::string pattern = std::string(base                     ? base
                                      : fs::exists("/dev/shm") ? "/dev/shm"
                                                               : "/tmp") +
                          "/nightfold-fuzz-files-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    folder() = pattern;
    nf::log::setSink([](nf::log::Level, std::string_view) {});
    std::atexit([] { fs::remove_all(folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
    std::string files[kSlotCount];
    bool present[kSlotCount] = {};
    for (std::size_t at = 0; at + 3 <= size;) {
        const std::size_t slot = data[at] % kSlotCount;
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        files[slot].assign(reinterpret_cast<const char*>(data + at + 3), length);
        present[slot] = true;
        at += 3 + length;
    }
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (present[i])
            std::ofstream(folder() / kSlots[i], std::ios::binary) << files[i];

    const auto before = folderContents();
    SaveObjectBinaryF::SetFolder(folder());
    const auto player = DataPlayer::LoadDataPlayer();
    const auto time = SaveTimeData::LoadDataPlayer();
    const auto tutorial = SaveTutorialData::LoadDataPlayer();
    const auto after = folderContents();
    check("save.t", player, before, after);
    check("savetime.t", time, before, after);
    check("saveTutorial.t", tutorial, before, after);
    for (const auto& [file, bytes] : after)
        if (file.find(".tmp-") != std::string::npos)
            broken("no temporary is left", file);

    // The second load finds everything in order: same records, nothing moved.
    if (encoded(DataPlayer::LoadDataPlayer()) != encoded(player) ||
        encoded(SaveTimeData::LoadDataPlayer()) != encoded(time) ||
        encoded(SaveTutorialData::LoadDataPlayer()) != encoded(tutorial))
        broken("a second load gives the same records", "");
    if (folderContents() != after)
        broken("a second load moves nothing", "");
    SaveObjectBinaryF::SetFolder({});
    return 0;
}
