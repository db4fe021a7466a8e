/*
 * Turns lines of a test script into commands and carries them out against a running game.
 * parseScriptLine checks a line against one table and throws ScriptError on a bad one, so run can
 * use the arguments and numbers without testing their form again. Commands that take time go
 * through frames, which either runs real frames or, while paused, moves just the local clock. A
 * false result from run, tapAt or frames means the game is to stop, and it must be passed up.
 * Paused time and the warnings already given are remembered between commands.
 */
#include "engine/automation/ScriptDriver.h"
#include "engine/input/Input.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FrameLoop.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

namespace nf {

namespace {
struct CommandSyntax {
    const char* name;
    int minArgs, maxArgs;
    const char* usage;
};
// Drives the name lookup, the argument count check, the usage errors and the help text, in this
// order. A new command needs a row here and a branch in ScriptDriver::run; with the row alone it
// would parse and then do nothing.
const CommandSyntax kCommands[] = {
    {"frames", 1, 1, "frames N            run N frames"},
    {"seconds", 1, 1, "seconds S           run S seconds (60 frames a second)"},
    {"tap-world", 2, 2, "tap-world X Y       tap the world point (X, Y)"},
    {"tap-screen", 2, 2, "tap-screen X Y      tap the window point (X, Y), pixels from the bottom-left"},
    {"tap-ui", 1, 1, "tap-ui PATH         tap the centre of a UI object by its path of names"},
    {"press-key", 1, 1, "press-key K         press a key (Escape, Space, F11, A, ...)"},
    {"focus-lost", 0, 0, "focus-lost          the window loses focus for one frame"},
    {"pause", 0, 0, "pause               the platform pauses the game (frames then only move the clock)"},
    {"resume", 0, 0, "resume              the platform resumes the game"},
    {"clock-advance", 1, 1, "clock-advance M     move the local date and time M minutes forward"},
    {"ad-result", 1, 1, "ad-result R         the next rewarded video ends finished, skipped or failed"},
    {"snapshot", 0, 1, "snapshot [FILE]     the game's state as one JSON object (stdout or FILE)"},
    {"screenshot", 1, 1, "screenshot FILE     a PNG of the current frame (needs a window)"},
    {"quit", 0, 0, "quit                stop the game"},
};

// The largest amounts a line may ask for. A run of more frames than this (about 19 days of play at
// 60 frames a second) is a typo, not a test; coordinates beyond a million are off any screen and
// farm, and would not even fit the engine's single-precision points.
constexpr double kMaxFrames = 100'000'000;
constexpr double kMaxCoordinate = 1'000'000;

// The whole text must be a number. std::stod stops at the first character it cannot use, so
// '12abc' gives used 2 against a size of 5 and is refused. A throw sets used to 0, which fails the
// same test except for empty text, hence the separate check. Infinity and NaN parse, so they are
// turned away by isfinite.
double parseNumber(const std::string& text, int line, const char* what) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        used = 0;
    }
    if (used != text.size() || text.empty() || !std::isfinite(value))
        throw ScriptError("line " + std::to_string(line) + ": " + what + " is not a number: '" + text + "'");
    return value;
}
} // namespace

// Built on the first call and kept in a static string, so the returned pointer stays valid after
// the call.
const char* scriptCommandHelp() {
    static const std::string help = [] {
        std::string s;
        for (const CommandSyntax& c : kCommands)
            s += std::string("  ") + c.usage + "\n";
        return s;
    }();
    return help.c_str();
}

std::optional<ScriptCommand> parseScriptLine(const std::string& text, int lineNumber) {
    std::istringstream in(text);
    ScriptCommand cmd;
    cmd.line = lineNumber;
    // A blank line or a comment gives no command. The mark counts only at the start of the first
    // word: 'frames 5 # wait' has three arguments and fails with the usage text.
    if (!(in >> cmd.name) || cmd.name[0] == '#')
        return std::nullopt;
    const CommandSyntax* syntax = nullptr;
    for (const CommandSyntax& c : kCommands)
        if (cmd.name == c.name)
            syntax = &c;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!syntax)
        throw ScriptError(where + "unknown command '" + cmd.name + "'");
    if (cmd.name == "tap-ui") {
        // A path may hold spaces: everything after the command is the path.
        std::string rest;
        std::getline(in >> std::ws, rest);
        // Unlike reading word by word, getline keeps trailing blanks and the carriage return of a
        // Windows line ending, and either would make the path differ from the object's.
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t'))
            rest.pop_back();
        if (!rest.empty())
            cmd.args.push_back(rest);
    } else {
        for (std::string arg; in >> arg;)
            cmd.args.push_back(arg);
    }
    if (int(cmd.args.size()) < syntax->minArgs || int(cmd.args.size()) > syntax->maxArgs)
        throw ScriptError(where + "usage: " + syntax->usage);

    if (cmd.name == "frames" || cmd.name == "seconds" || cmd.name == "clock-advance") {
        cmd.number =
            parseNumber(cmd.args[0], lineNumber, cmd.name == "frames" ? "the frame count" : "the amount");
        // Only frames must be whole: 'frames 2.5' is refused, while 'seconds 0.5' passes and runs
        // 30 frames.
        if (cmd.number < 0 || (cmd.name == "frames" && cmd.number != std::floor(cmd.number)))
            throw ScriptError(where + cmd.name + " takes a whole, non-negative amount: '" + cmd.args[0] +
                              "'");
        // Both commands are measured in frames, so 'seconds 2000000' is refused as 120000000
        // frames. The limit also keeps the later conversion to int64_t in range.
        const double frames = cmd.name == "frames" ? cmd.number : cmd.name == "seconds" ? cmd.number * 60 : 0;
        if (frames > kMaxFrames)
            throw ScriptError(where + cmd.name + " asks for more than 100000000 frames: '" + cmd.args[0] +
                              "'");
        // The clock's entire range in minutes. This catches amounts that no starting date could
        // take; whether the current date leaves enough room is known only when run applies it.
        const double span = double(DateTime::lastSecond() - DateTime::firstSecond()) / 60;
        if (cmd.name == "clock-advance" && cmd.number > span)
            throw ScriptError(where +
                              "clock-advance goes past the last date the clock keeps (9999-12-31): '" +
                              cmd.args[0] + "'");
    } else if (cmd.name == "tap-world" || cmd.name == "tap-screen") {
        cmd.number = parseNumber(cmd.args[0], lineNumber, "X");
        cmd.number2 = parseNumber(cmd.args[1], lineNumber, "Y");
        if (std::fabs(cmd.number) > kMaxCoordinate || std::fabs(cmd.number2) > kMaxCoordinate)
            throw ScriptError(where + cmd.name + " takes coordinates within a million: '" + cmd.args[0] +
                              " " + cmd.args[1] + "'");
    } else if (cmd.name == "ad-result") {
        const std::string& r = cmd.args[0];
        if (r != "finished" && r != "skipped" && r != "failed")
            throw ScriptError(where + "ad-result takes finished, skipped or failed, not '" + r + "'");
    }
    return cmd;
}

ScriptDriver::ScriptDriver(Runtime& runtime, Platform& platform, Hooks hooks, std::ostream& out)
    : runtime_(runtime), platform_(platform), hooks_(std::move(hooks)), out_(out) {}

// The key, not the message, decides what counts as a repeat: insert reports true only the first
// time a key is added.
void ScriptDriver::sayOnce(const std::string& what, const std::string& message) {
    if (said_.insert(what).second)
        log::warning(message);
}

bool ScriptDriver::frames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (runtime_.paused()) {
            // A paused game does not run; only the world's clock moves on.
            pausedSeconds_ += platform_.nextFrameSeconds();
            const double whole = std::floor(pausedSeconds_);
            runtime_.localClock().advanceMinutes(whole / 60.0);
            pausedSeconds_ -= whole;
            continue;
        }
        if (!runFrame(runtime_, platform_))
            return false;
    }
    return true;
}

// Press and release go into separate frames, so the game sees the pointer held for one frame
// before it lifts. While paused nothing is queued, because no frame would run to take the events,
// and the script carries on.
bool ScriptDriver::tapAt(Vec2 screen) {
    if (runtime_.paused()) {
        sayOnce("tap-paused", "a tap while the game is paused goes nowhere");
        return true;
    }
    runtime_.system<Input>().queue({InputEvent::Kind::PointerDown, screen, {}});
    if (!frames(1))
        return false;
    runtime_.system<Input>().queue({InputEvent::Kind::PointerUp, screen, {}});
    return frames(1);
}

bool ScriptDriver::run(const ScriptCommand& c) {
    const std::string& n = c.name;
    if (n == "frames")
        return frames(int64_t(c.number));
    // Rounded to the nearest frame: 0.51 seconds is 30.6 frames and runs 31.
    if (n == "seconds")
        return frames(int64_t(std::llround(c.number * 60.0)));
    if (n == "tap-screen")
        return tapAt({float(c.number), float(c.number2)});
    if (n == "tap-world") {
        std::optional<Vec2> screen =
            hooks_.worldToScreen ? hooks_.worldToScreen({float(c.number), float(c.number2)}) : std::nullopt;
        if (!screen) {
            sayOnce("tap-world", "tap-world: this scene has no camera to aim through; the tap is skipped");
            // Spends the two frames a tap takes in a running game, so that later commands still
            // fall on the same frames.
            return frames(2);
        }
        return tapAt(*screen);
    }
    if (n == "tap-ui") {
        std::optional<Vec2> screen = hooks_.uiPoint ? hooks_.uiPoint(c.args[0]) : std::nullopt;
        if (!screen) {
            log::warning("tap-ui: line ", c.line, ": no active UI object at '", c.args[0], "'");
            return frames(2);
        }
        return tapAt(*screen);
    }
    if (n == "press-key") {
        runtime_.system<Input>().queue(
            {InputEvent::Kind::Key, runtime_.system<Input>().pointerPosition(), c.args[0]});
        return frames(1);
    }
    if (n == "focus-lost") {
        runtime_.setFocus(false);
        // The result is held back so that focus is restored even if the game ends during this
        // frame.
        const bool ok = frames(1);
        runtime_.setFocus(true);
        return ok;
    }
    if (n == "pause") {
        if (!runtime_.paused())
            runtime_.setPaused(true);
        return true;
    }
    if (n == "resume") {
        if (runtime_.paused())
            runtime_.setPaused(false);
        return true;
    }
    if (n == "clock-advance") {
        // Can fail although parsing accepted the amount, since the room left depends on the date
        // the clock has reached by now.
        if (!runtime_.localClock().advanceMinutes(c.number))
            throw ScriptError("line " + std::to_string(c.line) + ": clock-advance " + c.args[0] +
                              " goes past the last date the clock keeps (9999-12-31); it is " +
                              runtime_.localClock().now().toIsoString());
        return true;
    }
    if (n == "ad-result") {
        if (!hooks_.adResult || !hooks_.adResult(c.args[0]))
            sayOnce("ad-result", "ad-result: this build has no rewarded videos yet; ignored");
        return true;
    }
    if (n == "snapshot") {
        const std::string line = snapshot().dump();
        if (c.args.empty()) {
            out_ << line << '\n';
            out_.flush();
        } else {
            std::ofstream file(c.args[0]);
            file << line << '\n';
            // One check after writing also covers a file that would not open, as the stream stays
            // failed. The error is logged and the script goes on.
            if (!file)
                log::error("snapshot: cannot write ", c.args[0]);
        }
        return true;
    }
    if (n == "screenshot") {
        std::string error;
        if (!platform_.hasWindow())
            sayOnce("screenshot",
                    "screenshot: " + std::string("screenshots need a window (run without --headless)"));
        else if (!platform_.screenshot(c.args[0], &error))
            log::error("screenshot: ", error);
        return true;
    }
    // The same result as a game that ended by itself, so the caller handles both alike.
    if (n == "quit")
        return false;
    return true;
}

// The hook receives the object with the common fields already set and can add to them or replace
// them. When a hook exists, the object list below is not built.
nlohmann::json ScriptDriver::snapshot() const {
    nlohmann::json s;
    s["frame"] = runtime_.time().frameCount();
    s["clock"] = runtime_.time().time();
    s["timeScale"] = runtime_.time().timeScale();
    s["localTime"] = runtime_.localClock().now().toIsoString();
    s["scene"] = runtime_.activeScene() ? runtime_.activeScene()->name() : "";
    if (hooks_.snapshot) {
        hooks_.snapshot(s);
        return s;
    }
    // Without a game to describe itself, every active object stands in.
    nlohmann::json objects = nlohmann::json::array();
    runtime_.forEachActive([&](Object& o) {
        const Vec3 p = o.transform().position();
        objects.push_back({{"id", o.id()}, {"path", o.path()}, {"tag", o.tag()}, {"x", p.x}, {"y", p.y}});
        return true;
    });
    s["objects"] = std::move(objects);
    return s;
}

} // namespace nf
