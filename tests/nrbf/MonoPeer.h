#pragma once
// The reference peer for save files: a small C# program (mono/Peer.cs) run by Mono. Tests use it to
// make files with the runtime's own BinaryFormatter and to check files our writer made. Everything
// here skips cleanly when Mono is not installed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace nftest {

inline const char* monoPeerPath() { return NIGHTFOLD_MONO_PEER; }

// Why the peer cannot run, or empty when it can.
inline std::string monoUnavailableReason() {
    if (std::string(monoPeerPath()).empty()) return "mcs was not found when the tests were configured";
    if (std::system("mono --version > /dev/null 2>&1") != 0) return "mono is not installed";
    if (!std::filesystem::exists(monoPeerPath())) return "the peer assembly was not built";
    return {};
}

struct PeerRun {
    int status = -1;
    std::string output;
};

inline PeerRun runPeer(const std::string& arguments) {
    PeerRun run;
    const std::string command = std::string("mono '") + monoPeerPath() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A fresh folder under the system's temporary folder, unique to this process and tag.
inline std::filesystem::path scratchFolder(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("nightfold-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The scenario files written by Mono's BinaryFormatter, made once per test binary.
inline std::optional<std::filesystem::path> monoFixtures(std::string* why) {
    static std::optional<std::filesystem::path> made;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        failure = monoUnavailableReason();
        if (failure.empty()) {
            auto dir = scratchFolder("mono-fixtures");
            PeerRun run = runPeer("gen '" + dir.string() + "'");
            if (run.status == 0) made = dir;
            else failure = "the peer failed: " + run.output;
        }
    }
    if (why) *why = failure;
    return made;
}

} // namespace nftest
