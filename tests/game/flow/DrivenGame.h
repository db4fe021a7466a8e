#pragma once
// The game under the automation driver, as a player's tools would run it: the real executable
// reading commands from a pipe and answering each snapshot on another, and the readers of the
// snapshots it answers with. Every wait on the game is bounded: a game that stops answering fails
// the test instead of hanging it.

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace nightfold::testing {

// ---- Where the panels a player drives hang

// The animal house's content and its slots of animals and pets.
inline const std::string kHouseContent = "UIManager/House_UI/Frame/Content/";
inline const std::string kHouseSlots = kHouseContent + "List/Viewport/Slots/";

// ---- Commands and files

// Runs a shell command for at most `seconds`; its exit code (124 when it ran out of time).
inline int run(const std::string& cmd, int seconds = 120) {
    const int status = std::system(("timeout " + std::to_string(seconds) + " " + cmd).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The test's own folder: `dir` for scripts, logs and JSON, and in it the empty `data` folder the
// game is given. It goes with the test, unless the test failed: then it stays for its logs.
struct TestFolder {
    std::filesystem::path dir, data;
    explicit TestFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() /
              ("nightfold-" + name + "-" + std::to_string(::getpid()))),
          data(dir / "data") {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(data);
    }
    ~TestFolder() {
        std::error_code ec;
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "the game's files and logs are kept in %s\n", dir.c_str());
        else
            std::filesystem::remove_all(dir, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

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

// ---- The game on a pipe

class DrivenGame {
public:
    // How long the game may take to answer one snapshot, and to end after `quit`.
    static constexpr std::chrono::seconds kAnswerLimit{120}, kQuitLimit{30};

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
        out_ = fromGame[0];
    }
    ~DrivenGame() { finish(); }
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    bool started() const { return pid_ > 0 && in_ && out_ >= 0; }
    void send(const std::string& line) {
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }
    // The game's answer to `snapshot`; null when it gave none in time.
    nlohmann::json snapshot() {
        send("snapshot");
        const std::optional<std::string> line = readLine();
        return line ? nlohmann::json::parse(*line) : nlohmann::json();
    }
    nlohmann::json frames(int n) {
        send("frames " + std::to_string(n));
        return snapshot();
    }
    // Frames, ten at a time (at most 1000), until the snapshot shows `part` of the farm: its clock
    // by default, or a part that comes later (the HUD's buttons start a frame after the clock).
    nlohmann::json untilOnFarm(const std::string& part = "dayNight") {
        nlohmann::json s;
        for (int i = 0; i < 100 && !s.contains(part); ++i)
            s = frames(10);
        return s;
    }
    void tap(double x, double y) { send("tap-world " + std::to_string(x) + " " + std::to_string(y)); }
    // A tap on a UI object takes two frames (press, release); `frames` more let the panel settle.
    nlohmann::json tapUi(const std::string& path, int frames = 1) {
        send("tap-ui " + path);
        send("frames " + std::to_string(frames));
        return snapshot();
    }
    // Sends the game a signal (SIGTERM: the system asks it to close).
    void signal(int number) {
        if (pid_ > 0)
            ::kill(pid_, number);
    }
    // Quits and returns the exit code (-1 when the game had to be killed).
    int finish() { return end("quit"); }
    // Ends the input after `last` (a command, or nothing), as finish does.
    int end(const std::string& last) {
        if (pid_ <= 0)
            return -1;
        if (!last.empty())
            send(last);
        std::fclose(in_);
        ::close(out_);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kQuitLimit;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // One line from the game, waiting at most kAnswerLimit; none when it ends or falls silent.
    std::optional<std::string> readLine() {
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        for (size_t end; (end = pending_.find('\n')) == std::string::npos;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
                return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            pending_.append(chunk, size_t(n));
        }
        const size_t end = pending_.find('\n');
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }

    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    int out_ = -1;
    std::string pending_;
};

// ---- Reading a snapshot

using nlohmann::json;

// The open panel named `name` (as the UI manager names it), or null.
inline json openPanel(const json& s, const std::string& name) {
    for (const auto& panel : s["openPanels"])
        if (panel["name"] == name)
            return panel;
    return nullptr;
}
inline bool isOpen(const json& s, const std::string& name) {
    return !openPanel(s, name).is_null();
}
inline std::vector<std::string> openPanelNames(const json& s) {
    std::vector<std::string> names;
    for (const auto& panel : s["openPanels"])
        names.push_back(panel["name"]);
    return names;
}

// The first shown widget `match` takes (in the open panel named `panel`, or in any), or null.
template <class Match> json findWidget(const json& s, Match match, const std::string& panel = {}) {
    for (const auto& p : s["openPanels"])
        if (panel.empty() || p["name"] == panel)
            for (const auto& w : p["widgets"])
                if (match(w))
                    return w;
    return nullptr;
}
// The shown widget at `path`, or null.
inline json widgetAt(const json& s, const std::string& path) {
    return findWidget(s, [&](const json& w) { return w["path"] == path; });
}
// The first shown widget whose path ends with `tail` (in the open panel named `panel`, or in any),
// or null.
inline json widgetEndingWith(const json& s, const std::string& tail, const std::string& panel = {}) {
    return findWidget(
        s, [&](const json& w) { return w["path"].get<std::string>().ends_with(tail); }, panel);
}
// What the widget at `path` shows: a button's or toggle's labels, or a text's own text; null when
// nothing is shown there.
inline json shows(const json& s, const std::string& path) {
    const json w = widgetAt(s, path);
    return w.is_null() ? json() : w.contains("texts") ? w["texts"] : w["text"];
}
// The text of the first widget with a text whose path ends with `tail` (a button's first label),
// or none.
inline std::optional<std::string> shownText(const json& s, const std::string& tail) {
    const json w = findWidget(s, [&](const json& w) {
        return w["path"].get<std::string>().ends_with(tail) &&
               (w.contains("text") || (w.contains("texts") && !w["texts"].empty()));
    });
    if (w.is_null())
        return std::nullopt;
    return (w.contains("text") ? w["text"] : w["texts"][0]).get<std::string>();
}
// That text as a number; -1 when there is none.
inline int shownNumber(const json& s, const std::string& tail) {
    const auto text = shownText(s, tail);
    return text ? std::stoi(*text) : -1;
}

// The active creatures of `kind` ("Animal", "Beast", "Pet"; with `tag`, only those) and the active
// items of `type`.
inline int creatureCount(const json& s, const std::string& kind, const std::string& tag = {}) {
    int n = 0;
    for (const auto& c : s["creatures"])
        n += c["kind"] == kind && (tag.empty() || c["tag"] == tag);
    return n;
}
inline int itemCount(const json& s, const std::string& type) {
    int n = 0;
    for (const auto& item : s["items"])
        n += item["type"] == type;
    return n;
}

} // namespace nightfold::testing

#endif
