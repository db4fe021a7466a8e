#pragma once
// The game under the automation driver, as a player's tools would run it: the real executable
// reading commands from a pipe and answering each snapshot on another.

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace nightfold::testing {

inline int run(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

#if defined(NIGHTFOLD_TEST_SAVE_TOOL)
// A first start on `data` writes a new player; this returns it as the save tool dumps it, for a test
// to edit and write back (null when either step fails).
inline nlohmann::json firstStartPlayer(const std::filesystem::path& dir, const std::filesystem::path& data) {
    std::ofstream(dir / "quit.txt") << "frames 2\nquit\n";
    if (run(quoted(NIGHTFOLD_TEST_EXE) + " --headless --package " + quoted(NIGHTFOLD_TEST_PACKAGE) +
            " --data-dir " + quoted(data) + " --script " + quoted(dir / "quit.txt") + " >/dev/null 2>&1") !=
            0 ||
        run(quoted(NIGHTFOLD_TEST_SAVE_TOOL) + " dump " + quoted(data / "save.t") + " >" +
            quoted(dir / "new.json")) != 0)
        return nullptr;
    return nlohmann::json::parse(std::ifstream(dir / "new.json"));
}

// Writes `value` as a save of `kind` (player, tutorial or time) with the save tool; its exit code.
inline int writeSave(const std::filesystem::path& dir, const std::string& kind, const nlohmann::json& value,
                     const std::filesystem::path& file) {
    const std::filesystem::path json = dir / (kind + ".json");
    std::ofstream(json) << value.dump();
    return run(quoted(NIGHTFOLD_TEST_SAVE_TOOL) + " write " + kind + " " + quoted(json) + " " + quoted(file));
}
#endif

// The game under the driver, reading commands from a pipe and answering snapshots on another.
class DrivenGame {
public:
    enum class Window { None, Open };

    // `extra` are more options of the game (a --clock, say). With Window::Open the game runs in a
    // window on the display DISPLAY names.
    DrivenGame(const std::filesystem::path& data, const std::filesystem::path& log, int seed = 3,
               std::vector<std::string> extra = {}, Window window = Window::None) {
        std::vector<std::string> args{
            NIGHTFOLD_TEST_EXE,     "--headless", "--seed",      std::to_string(seed), "--package",
            NIGHTFOLD_TEST_PACKAGE, "--data-dir", data.string(), "--script",           "-"};
        if (window == Window::Open)
            args.erase(args.begin() + 1);
        args.insert(args.end(), extra.begin(), extra.end());
        int toGame[2], fromGame[2];
        if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toGame[0], 0);
            ::dup2(fromGame[1], 1);
            if (std::FILE* err = std::fopen(log.c_str(), "w"))
                ::dup2(::fileno(err), 2);
            ::close(toGame[1]);
            ::close(fromGame[0]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(NIGHTFOLD_TEST_EXE, argv.data());
            ::_exit(127);
        }
        ::close(toGame[0]);
        ::close(fromGame[1]);
        in_ = ::fdopen(toGame[1], "w");
        out_ = ::fdopen(fromGame[0], "r");
    }
    ~DrivenGame() { finish(); }

    bool started() const { return pid_ > 0 && in_ && out_; }
    void send(const std::string& line) {
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }
    // The game's answer, or null when it gives none within a limit (it stopped or hangs).
    nlohmann::json snapshot() {
        send("snapshot");
        pollfd answer{::fileno(out_), POLLIN, 0};
        if (::poll(&answer, 1, kAnswerSeconds * 1000) <= 0)
            return nullptr;
        char* line = nullptr;
        size_t size = 0;
        const ssize_t n = ::getline(&line, &size, out_);
        nlohmann::json s =
            n > 0 ? nlohmann::json::parse(std::string(line, static_cast<size_t>(n))) : nlohmann::json();
        std::free(line);
        return s;
    }
    void tap(double x, double y) { send("tap-world " + std::to_string(x) + " " + std::to_string(y)); }
    // A tap on a UI object takes two frames (press, release); one more lets the panel settle.
    nlohmann::json tapUi(const std::string& path) {
        send("tap-ui " + path);
        send("frames 1");
        return snapshot();
    }
    // Sends the game a signal (SIGTERM: the system asks it to close).
    void signal(int number) {
        if (pid_ > 0)
            ::kill(pid_, number);
    }
    // Quits and returns the exit code.
    int finish() { return end("quit"); }
    // Ends the input after `last` (a command, or nothing) and returns the exit code.
    int end(const std::string& last) {
        if (pid_ <= 0)
            return -1;
        if (!last.empty())
            send(last);
        std::fclose(in_);
        std::fclose(out_);
        // A game that does not end within the limit is killed: a test never waits for ever.
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < kAnswerSeconds * 100 && (done = ::waitpid(pid_, &status, WNOHANG)) == 0;
             ++waited)
            ::usleep(10000);
        if (done == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            status = -1;
        }
        pid_ = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static constexpr int kAnswerSeconds = 120; // a sanitizer build on a loaded machine included

    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

} // namespace nightfold::testing

#endif
