#pragma once
// The reference peer for save files: a small C# program (mono/Peer.cs) run by Mono. Tests use it to
// make files with the runtime's own BinaryFormatter and to check files our writer made. Everything
// here skips cleanly when Mono is not installed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace nftest {

inline const char* monoPeerPath() {
    return NIGHTFOLD_MONO_PEER;
}

// Why the peer cannot run because Mono is not installed, or empty when it is. Only this excuses a
// test from running; a peer that is installed but fails is a failure.
inline std::string monoUnavailableReason() {
    if (std::string(monoPeerPath()).empty())
        return "mcs (Mono's compiler) was not found when the tests were configured";
    if (std::system("mono --version > /dev/null 2>&1") != 0)
        return "mono is not installed";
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
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A fresh folder under the system's temporary folder, unique to this process and tag.
inline std::filesystem::path scratchFolder(const std::string& tag) {
    auto dir =
        std::filesystem::temp_directory_path() / ("nightfold-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The id of a process that has come and gone (for files named after a writer that was killed).
inline std::string finishedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::to_string(child);
}

struct MonoFixtures {
    std::optional<std::filesystem::path> folder; // the scenario files, when made
    std::string skip;                            // set when Mono is not installed
    std::string failure;                         // set when Mono is there but the peer failed
};

// The scenario files written by Mono's BinaryFormatter, made once per test binary.
inline const MonoFixtures& monoFixtures() {
    static const MonoFixtures made = [] {
        MonoFixtures f;
        f.skip = monoUnavailableReason();
        if (!f.skip.empty())
            return f;
        if (!std::filesystem::exists(monoPeerPath())) {
            f.failure = std::string("the peer assembly ") + monoPeerPath() + " was not built";
            return f;
        }
        auto dir = scratchFolder("mono-fixtures");
        PeerRun run = runPeer("gen '" + dir.string() + "'");
        if (run.status == 0)
            f.folder = dir;
        else
            f.failure = "the peer failed: " + run.output;
        return f;
    }();
    return made;
}

} // namespace nftest

// In a test body: the Mono scenario folder as `variable`; skips only when Mono is not installed.
#define NFTEST_MONO_FIXTURES(variable)                                                                       \
    const auto& variable##Fixtures = ::nftest::monoFixtures();                                               \
    if (!variable##Fixtures.skip.empty())                                                                    \
        GTEST_SKIP() << variable##Fixtures.skip;                                                             \
    ASSERT_TRUE(variable##Fixtures.folder) << variable##Fixtures.failure;                                    \
    const std::filesystem::path variable = *variable##Fixtures.folder

namespace nftest {} // namespace nftest
