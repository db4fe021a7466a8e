#pragma once
// The automation driver: plays the game from a script, one command per line, so tests, tools and
// other programs can drive it exactly as a player would (taps go through the real input path).
//
// The commands are one table in ScriptDriver.cpp, each row a command's syntax, the checks of its
// arguments and what it does; `nightfold --help` lists them from the same table.
//
// Blank lines and lines starting with '#' are skipped. A bad line is an error naming its number.
// Commands that need parts of the game a build lacks are accepted and say so once when used.

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nf {

class Runtime;
class Platform;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::vector<double> numbers; // the numeric arguments, parsed, where the command takes them
};

// Parses one line; none for a blank or comment line. Throws ScriptError on a bad line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
std::optional<ScriptCommand> parseScriptLine(const std::string& text, int lineNumber);
// Every command with its arguments, for --help.
const char* scriptCommandHelp();

class ScriptDriver {
public:
    // What the game lends the driver; every hook may be empty.
    struct Hooks {
        // Adds the game's fields to a snapshot (which then lists no raw objects).
        std::function<void(nlohmann::json&)> snapshot;
        // The window point (pixels, origin bottom-left) of the centre of a UI object by path.
        std::function<std::optional<Vec2>(const std::string& path)> uiPoint;
        // The window point of a world point, through the scene's main camera.
        std::function<std::optional<Vec2>(Vec2 world)> worldToScreen;
        // Forces the next rewarded-video result; false when the build has no ads.
        std::function<bool(const std::string& result)> adResult;
    };

    ScriptDriver(Runtime& runtime, Platform& platform, Hooks hooks, std::ostream& out);

    // Runs one command. Returns false after `quit` or once the window was closed. Throws
    // ScriptError for a command the game cannot follow where it stands (a clock-advance past the
    // last date the clock keeps).
    bool run(const ScriptCommand& command);
    // The snapshot as the `snapshot` command writes it.
    nlohmann::json snapshot() const;

private:
    // One row of the command table: a command's name, its syntax, its parse and its run.
    struct Command;
    static const Command kCommands[];
    static const Command* findCommand(const std::string& name);
    friend std::optional<ScriptCommand> parseScriptLine(const std::string& text, int lineNumber);
    friend const char* scriptCommandHelp();

    // Runs frames, letting go first of a pointer a hold left pressed.
    bool frames(int64_t count);
    // Runs frames as they are (a hold stays pressed).
    bool step(int64_t count);
    void letGo();
    bool tapAt(Vec2 screen);
    // Pointer down at `screen`, held for `heldFrames` frames, then up (one more frame).
    bool pressAt(Vec2 screen, int64_t heldFrames);
    // Pointer down at `screen` and `heldFrames` frames with it down; it stays down until letGo.
    bool holdAt(Vec2 screen, int64_t heldFrames);
    // Pointer down at `from`, moved to `to` in `travelFrames` steps of a frame each, then up.
    bool dragAt(Vec2 from, Vec2 to, int64_t travelFrames);
    void sayOnce(const std::string& what, const std::string& message);

    Runtime& runtime_;
    Platform& platform_;
    Hooks hooks_;
    std::ostream& out_;
    std::set<std::string> said_;
    std::optional<Vec2> held_; // where a hold keeps the pointer down
    double pausedSeconds_ = 0;
};

} // namespace nf
