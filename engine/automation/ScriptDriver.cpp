/*
 * Turns lines of a script into input, frames and platform calls on a running game. parseScriptLine
 * splits a line into a name and arguments, finds the name's row in a table and lets that row check
 * the arguments and fill in their numbers; ScriptDriver::run finds the row again and carries it
 * out, relying on those numbers. Commands that take game time end up in step, which runs one frame
 * after another, or moves only the local clock while the game is paused. A pointer left down by a
 * hold is kept between commands and released by the next one that runs frames or presses. False
 * passed back up through these calls means the game is over; a malformed line throws ScriptError
 * instead.
 */
#include "engine/automation/ScriptDriver.h"
#include "engine/input/Input.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace nf {

namespace {

// The largest amounts a line may ask for. A run of more frames than this (about 19 days of play at
// 60 frames a second) is a typo, not a test; coordinates beyond a million are off any screen and
// farm, and would not even fit the engine's single-precision points.
constexpr double kMaxFrames = 100'000'000;
// Applies to either sign: points are checked by absolute value, so -1000000 is still accepted.
constexpr double kMaxCoordinate = 1'000'000;
// Frames a drag's pointer takes to travel when the line does not say: a sixth of a second.
constexpr double kDragFrames = 10;

// Accepts the text only when stod consumes all of it: "12abc" stops after 2 of 5 characters and is
// refused. stod also reads "inf" and "nan", which the isfinite test turns away.
double parseNumber(const std::string& text, int line, const char* what) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        // An exception leaves no characters used, so text of any length fails the size test below.
        // Empty text would pass that test, 0 being equal to 0, and so has a test of its own.
        used = 0;
    }
    if (used != text.size() || text.empty() || !std::isfinite(value))
        throw ScriptError("line " + std::to_string(line) + ": " + what + " is not a number: '" + text + "'");
    return value;
}

std::string lineStart(const ScriptCommand& c) {
    return "line " + std::to_string(c.line) + ": ";
}

// The first argument as a non-negative amount (a whole one when `whole`).
double parseAmount(const ScriptCommand& c, const char* what, bool whole) {
    // Reads args[0] unchecked: parseScriptLine compares the argument count with the row's syntax
    // before it calls any parse function.
    const double amount = parseNumber(c.args[0], c.line, what);
    if (amount < 0 || (whole && amount != std::floor(amount)))
        throw ScriptError(lineStart(c) + c.name + " takes a whole, non-negative amount: '" + c.args[0] + "'");
    return amount;
}

void refuseFramesBeyondLimit(const ScriptCommand& c, double frames) {
    if (frames > kMaxFrames)
        throw ScriptError(lineStart(c) + c.name + " asks for more than 100000000 frames: '" + c.args[0] +
                          "'");
}

void parseFrameCount(ScriptCommand& c) {
    const double frames = parseAmount(c, "the frame count", true);
    refuseFramesBeyondLimit(c, frames);
    c.numbers = {frames};
}

// The limit is tested in frames, but the number kept is still seconds; the row's run does the
// rounding. So 0.5 becomes 30 frames, and 0.01, which is 0.6 of a frame, becomes 1.
void parseSeconds(ScriptCommand& c) {
    const double seconds = parseAmount(c, "the amount", false);
    refuseFramesBeyondLimit(c, seconds * 60);
    c.numbers = {seconds};
}

void parseMinutes(ScriptCommand& c) {
    const double minutes = parseAmount(c, "the amount", false);
    // The whole calendar in minutes, the most that any clock could move. This catches only amounts
    // that can never work; whether a smaller one fits depends on the clock's date when the command
    // runs, and is checked there.
    const double span = double(DateTime::lastSecond() - DateTime::firstSecond()) / 60;
    if (minutes > span)
        throw ScriptError(lineStart(c) +
                          "clock-advance goes past the last date the clock keeps (9999-12-31): '" +
                          c.args[0] + "'");
    c.numbers = {minutes};
}

void parsePoint(ScriptCommand& c) {
    const double x = parseNumber(c.args[0], c.line, "X"), y = parseNumber(c.args[1], c.line, "Y");
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        throw ScriptError(lineStart(c) + c.name + " takes coordinates within a million: '" + c.args[0] + " " +
                          c.args[1] + "'");
    c.numbers = {x, y};
}

// A count of frames at args[index], 1 or more; `fallback` when the line leaves it out.
double parseFramesAt(const ScriptCommand& c, size_t index, double fallback) {
    // Only an optional trailing argument can be absent here, since missing required ones were
    // refused by the count check.
    if (index >= c.args.size())
        return fallback;
    const double frames = parseNumber(c.args[index], c.line, "the frame count");
    if (frames < 1 || frames != std::floor(frames))
        throw ScriptError(lineStart(c) + c.name + " takes a whole number of frames, 1 or more: '" +
                          c.args[index] + "'");
    refuseFramesBeyondLimit(c, frames);
    return frames;
}

// Leaves five numbers in a fixed order that the row's run relies on: X0, Y0, X1, Y1, frames. "drag
// 0 0 100 50" gives 0, 0, 100, 50, 10.
void parseDrag(ScriptCommand& c) {
    c.numbers.clear();
    for (size_t i = 0; i < 4; ++i) {
        const double v = parseNumber(c.args[i], c.line, i % 2 ? "Y" : "X");
        if (std::fabs(v) > kMaxCoordinate)
            throw ScriptError(lineStart(c) + "drag takes coordinates within a million: '" + c.args[i] + "'");
        c.numbers.push_back(v);
    }
    c.numbers.push_back(parseFramesAt(c, 4, kDragFrames));
}

// The path stays in args[0] as text, so the frame count, although the second argument, is
// numbers[0].
void parseHold(ScriptCommand& c) {
    c.numbers = {parseFramesAt(c, 1, 1)};
}

void parseScreenSize(ScriptCommand& c) {
    c.numbers.clear();
    for (size_t i = 0; i < 2; ++i) {
        const double v = parseNumber(c.args[i], c.line, i ? "H" : "W");
        // Zero is refused along with negative sizes and fractions, so the platform is only asked
        // for whole sides of at least one pixel.
        if (v < 1 || v > kMaxScreenSide || v != std::floor(v))
            throw ScriptError(lineStart(c) + "resize takes whole pixels from 1 to " +
                              std::to_string(int(kMaxScreenSide)) + ": '" + c.args[i] + "'");
        c.numbers.push_back(v);
    }
}

void parseAdResult(ScriptCommand& c) {
    const std::string& r = c.args[0];
    if (r != "finished" && r != "skipped" && r != "failed")
        throw ScriptError(lineStart(c) + "ad-result takes finished, skipped or failed, not '" + r + "'");
}

// Needs a command whose parse put X and Y first in numbers, as parsePoint does.
Vec2 pointOf(const ScriptCommand& c) {
    return {float(c.numbers[0]), float(c.numbers[1])};
}

// The words after a command: each its own argument, or, for a command that takes a path (which may
// hold spaces), the path running to the end of the line less the `wordsAfterPath` that follow it.
std::vector<std::string> readArguments(std::istream& in, bool path, int wordsAfterPath) {
    std::vector<std::string> words;
    if (!path) {
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::vector<std::string> after;
    // Peels words off the end, one each round, and uses the extra last round only to trim the
    // path. With one word after the path, "Panel/Buy Button 30" first gives up "30", then loses
    // its trailing space and leaves "Panel/Buy Button".
    for (int i = 0; i <= wordsAfterPath; ++i) {
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t'))
            rest.pop_back();
        if (i == wordsAfterPath || rest.empty())
            break;
        const size_t space = rest.find_last_of(" \t");
        // Words come off last to first, so each goes in at the front to restore the order of the
        // line. Without a space left, the whole remainder is taken as the word and the path ends
        // up empty.
        after.insert(after.begin(), rest.substr(space == std::string::npos ? 0 : space + 1));
        rest.erase(space == std::string::npos ? 0 : space);
    }
    // An empty path is left out rather than passed on as an empty argument, so the count check in
    // parseScriptLine sees that something is missing. "hold Button" yields one argument where two
    // are needed.
    if (!rest.empty())
        words.push_back(rest);
    words.insert(words.end(), after.begin(), after.end());
    return words;
}

} // namespace

// A command: how a script writes it, what its arguments must be, and what it does. Adding a command
// is adding a row to kCommands.
struct ScriptDriver::Command {
    const char* name;
    // Its arguments as --help shows them, one word each, optional ones in brackets: "X Y", "[FILE]".
    const char* arguments = "";
    const char* help;
    // The first argument is a path of names, which may hold spaces: it runs to the end of the line
    // less the command's other arguments.
    bool path = false;
    // Checks the arguments and parses their numbers; throws ScriptError naming the line. May be none.
    void (*parse)(ScriptCommand& command) = nullptr;
    // Runs the command; false when the game ends here.
    bool (*run)(ScriptDriver& driver, const ScriptCommand& command);

    // The syntax text is also the rule: its words are counted, so changing it for the help changes
    // what a line may hold. "X0 Y0 X1 Y1 [FRAMES]" allows at most 5 arguments and, as bracketed
    // words do not count for minArgs, at least 4.
    int maxArgs() const {
        std::istringstream words(arguments);
        return int(std::distance(std::istream_iterator<std::string>(words), {}));
    }
    int minArgs() const {
        std::istringstream words(arguments);
        return int(std::count_if(std::istream_iterator<std::string>(words), {},
                                 [](const std::string& w) { return w[0] != '['; }));
    }
    // "frames N            run N frames"
    std::string usage() const {
        std::string syntax = std::string(name) + (*arguments ? " " : "") + arguments;
        // Pads to column 20, or by one space when the syntax is longer, so the help text never
        // touches it: "frames N" grows from 8 to 20 characters, the 25 of drag's syntax to 26.
        syntax.resize(std::max<size_t>(syntax.size() + 1, 20), ' ');
        return syntax + help;
    }
};

// Rows appear in the help in this order. Fields must be named in the order the struct declares
// them, as designated initializers demand. A row without a parse leaves numbers empty, so its run
// may use args only.
const ScriptDriver::Command ScriptDriver::kCommands[] = {
    {.name = "frames",
     .arguments = "N",
     .help = "run N frames",
     .parse = parseFrameCount,
     .run = [](ScriptDriver& d, const ScriptCommand& c) { return d.frames(int64_t(c.numbers[0])); }},
    {.name = "seconds",
     .arguments = "S",
     .help = "run S seconds (60 frames a second)",
     .parse = parseSeconds,
     .run = [](ScriptDriver& d,
               const ScriptCommand& c) { return d.frames(int64_t(std::llround(c.numbers[0] * 60.0))); }},
    {.name = "tap-world",
     .arguments = "X Y",
     .help = "tap the world point (X, Y)",
     .parse = parsePoint,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             // An empty hook and a hook that finds no answer are treated alike, so a build without
             // this part of the game can still run the script.
             std::optional<Vec2> screen =
                 d.hooks_.worldToScreen ? d.hooks_.worldToScreen(pointOf(c)) : std::nullopt;
             if (!screen) {
                 d.sayOnce("tap-world",
                           "tap-world: this scene has no camera to aim through; the tap is skipped");
                 // A tap takes two frames, one down and one up. Skipping it costs the same two, so
                 // later commands in the script keep their timing.
                 return d.frames(2);
             }
             return d.tapAt(*screen);
         }},
    {.name = "tap-screen",
     .arguments = "X Y",
     .help = "tap the window point (X, Y), pixels from the bottom-left",
     .parse = parsePoint,
     .run = [](ScriptDriver& d, const ScriptCommand& c) { return d.tapAt(pointOf(c)); }},
    {.name = "tap-ui",
     .arguments = "PATH",
     .help = "tap the centre of a UI object by its path of names",
     .path = true,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             std::optional<Vec2> screen = d.hooks_.uiPoint ? d.hooks_.uiPoint(c.args[0]) : std::nullopt;
             if (!screen) {
                 // Logged each time with its line number, unlike the missing camera: a wrong path
                 // belongs to this one line, not to the scene as a whole.
                 log::warning("tap-ui: line ", c.line, ": no active UI object at '", c.args[0], "'");
                 return d.frames(2);
             }
             return d.tapAt(*screen);
         }},
    {.name = "drag",
     .arguments = "X0 Y0 X1 Y1 [FRAMES]",
     .help = "press at (X0, Y0), move to (X1, Y1) over FRAMES frames (10), release",
     .parse = parseDrag,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             const Vec2 from{float(c.numbers[0]), float(c.numbers[1])};
             const Vec2 to{float(c.numbers[2]), float(c.numbers[3])};
             return d.dragAt(from, to, int64_t(c.numbers[4]));
         }},
    {.name = "hold",
     .arguments = "PATH FRAMES",
     .help = "press the centre of a UI object and keep it pressed for FRAMES frames; the next command "
             "that runs frames lets go",
     .path = true,
     .parse = parseHold,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             std::optional<Vec2> screen = d.hooks_.uiPoint ? d.hooks_.uiPoint(c.args[0]) : std::nullopt;
             if (!screen) {
                 log::warning("hold: line ", c.line, ": no active UI object at '", c.args[0], "'");
                 // Runs the frames the hold would have lasted, to keep the script in step. This
                 // goes through frames, so a pointer held by an earlier command is still released.
                 return d.frames(int64_t(c.numbers[0]));
             }
             return d.holdAt(*screen, int64_t(c.numbers[0]));
         }},
    {.name = "resize",
     .arguments = "W H",
     .help = "the screen becomes W x H pixels, as a window resized or a phone turned",
     .parse = parseScreenSize,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             std::string error;
             // A refused size is logged and the script goes on. No frame runs here, so a held
             // pointer stays down across the resize.
             if (!d.platform_.resize({float(c.numbers[0]), float(c.numbers[1])}, &error))
                 log::error("resize: line ", c.line, ": ", error);
             return true;
         }},
    {.name = "press-key",
     .arguments = "K",
     .help = "press a key (Escape, Space, F11, A, ...)",
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             Input& input = d.runtime_.system<Input>();
             // The event carries the pointer's present position, so a key press does not appear to
             // move the pointer.
             input.queue({InputEvent::Kind::Key, input.pointerPosition(), c.args[0]});
             return d.frames(1);
         }},
    {.name = "focus-lost",
     .help = "the window loses focus for one frame",
     .run =
         [](ScriptDriver& d, const ScriptCommand&) {
             d.runtime_.setFocus(false);
             // The result is kept until focus has been given back; returning at once would leave
             // the runtime without focus when the frame ends the game.
             const bool ok = d.frames(1);
             d.runtime_.setFocus(true);
             return ok;
         }},
    {.name = "pause",
     .help = "the platform pauses the game (frames then only move the clock)",
     .run =
         [](ScriptDriver& d, const ScriptCommand&) {
             // A second pause in a row does nothing, so the runtime is told only of real changes;
             // resume is guarded in the same way.
             if (!d.runtime_.paused())
                 d.runtime_.setPaused(true);
             return true;
         }},
    {.name = "resume",
     .help = "the platform resumes the game",
     .run =
         [](ScriptDriver& d, const ScriptCommand&) {
             if (d.runtime_.paused())
                 d.runtime_.setPaused(false);
             return true;
         }},
    {.name = "clock-advance",
     .arguments = "M",
     .help = "move the local date and time M minutes forward",
     .parse = parseMinutes,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             // The second check, against the date the clock has reached by now: an amount that
             // passed parseMinutes can still be too much late in the calendar. The clock does not
             // move in that case, and the error names where it stands.
             if (!d.runtime_.localClock().advanceMinutes(c.numbers[0]))
                 throw ScriptError(lineStart(c) + "clock-advance " + c.args[0] +
                                   " goes past the last date the clock keeps (9999-12-31); it is " +
                                   d.runtime_.localClock().now().toIsoString());
             return true;
         }},
    {.name = "ad-result",
     .arguments = "R",
     .help = "the next rewarded video ends finished, skipped or failed",
     .parse = parseAdResult,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             // A missing hook and a hook that declines give the same message, once per driver.
             if (!d.hooks_.adResult || !d.hooks_.adResult(c.args[0]))
                 d.sayOnce("ad-result", "ad-result: this build has no rewarded videos yet; ignored");
             return true;
         }},
    {.name = "snapshot",
     .arguments = "[FILE]",
     .help = "the game's state as one JSON object (stdout or FILE)",
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             const std::string line = d.snapshot().dump();
             if (c.args.empty()) {
                 d.out_ << line << '\n';
                 // Flushed at once so that a program reading the output through a pipe gets the
                 // snapshot before the next command runs.
                 d.out_.flush();
             } else {
                 std::ofstream file(c.args[0]);
                 file << line << '\n';
                 // One test after writing also covers a file that could not be opened, because
                 // writing to a failed stream does nothing and leaves it failed.
                 if (!file)
                     log::error("snapshot: cannot write ", c.args[0]);
             }
             return true;
         }},
    {.name = "screenshot",
     .arguments = "FILE",
     .help = "a PNG of the current frame (needs a window)",
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             std::string error;
             if (!d.platform_.hasWindow())
                 d.sayOnce("screenshot", "screenshot: screenshots need a window (run without --headless)");
             else if (!d.platform_.screenshot(c.args[0], &error))
                 log::error("screenshot: ", error);
             return true;
         }},
    {.name = "drop-file",
     .arguments = "FILE",
     .help = "the player drops FILE on the window",
     .path = true,
     .run =
         [](ScriptDriver& d, const ScriptCommand& c) {
             d.platform_.dropFile(c.args[0]);
             return true;
         }},
    {.name = "quit",
     .help = "stop the game",
     .run = [](ScriptDriver&, const ScriptCommand&) { return false; }},
};

// Names must match exactly, case included. Null for an unknown name: parseScriptLine makes it an
// error, while run passes over it.
const ScriptDriver::Command* ScriptDriver::findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

const char* scriptCommandHelp() {
    // Built on the first call and kept, so the returned pointer stays good after the call and
    // later calls give the same text.
    static const std::string help = [] {
        std::string s;
        for (const ScriptDriver::Command& c : ScriptDriver::kCommands)
            s += "  " + c.usage() + "\n";
        return s;
    }();
    return help.c_str();
}

std::optional<ScriptCommand> parseScriptLine(const std::string& text, int lineNumber) {
    std::istringstream in(text);
    ScriptCommand cmd;
    cmd.line = lineNumber;
    // Only the first character of the first word marks a comment, so "#note" is one too. A '#'
    // further along is an ordinary argument: "frames 10 # warm up" has four arguments and is
    // refused.
    if (!(in >> cmd.name) || cmd.name[0] == '#')
        return std::nullopt;
    const ScriptDriver::Command* command = ScriptDriver::findCommand(cmd.name);
    if (!command)
        throw ScriptError(lineStart(cmd) + "unknown command '" + cmd.name + "'");
    // All arguments but the path itself follow it: 0 words for tap-ui, 1 for hold. For commands
    // without a path the number is not used.
    cmd.args = readArguments(in, command->path, command->maxArgs() - 1);
    // Must come before parse, whose functions index args without looking at its size.
    if (int(cmd.args.size()) < command->minArgs() || int(cmd.args.size()) > command->maxArgs())
        throw ScriptError(lineStart(cmd) + "usage: " + command->usage());
    if (command->parse)
        command->parse(cmd);
    return cmd;
}

// Keeps references to the runtime, the platform and the output stream, so all three must outlive
// the driver; the hooks are its own.
ScriptDriver::ScriptDriver(Runtime& runtime, Platform& platform, Hooks hooks, std::ostream& out)
    : runtime_(runtime), platform_(platform), hooks_(std::move(hooks)), out_(out) {}

void ScriptDriver::sayOnce(const std::string& what, const std::string& message) {
    // insert reports whether the key was new, so only the first message under a key is logged.
    // Holds and drags share "tap-paused" and so warn once between them.
    if (said_.insert(what).second)
        log::warning(message);
}

bool ScriptDriver::frames(int64_t count) {
    // The release is queued before the first frame runs, so that frame already has it. With a
    // count of 0 the release is queued and nothing runs.
    letGo();
    return step(count);
}

void ScriptDriver::letGo() {
    if (held_) {
        // The pointer goes up where it went down. Clearing held_ afterwards makes a repeated call
        // harmless, so callers need not ask whether anything is held.
        runtime_.system<Input>().queue({InputEvent::Kind::PointerUp, *held_, {}});
        held_.reset();
    }
}

bool ScriptDriver::step(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        // Asked anew for every frame, since the game may become paused or resume partway through
        // the count.
        if (runtime_.paused()) {
            // A paused game does not run; only the world's clock moves on.
            pausedSeconds_ += platform_.nextFrameSeconds();
            // The clock moves in whole seconds, so the fraction is carried over in pausedSeconds_,
            // even to a later command. After 1.5 paused seconds the clock has moved 1 and 0.5
            // waits; passing on each sixtieth of a second by itself would lose the time.
            const double whole = std::floor(pausedSeconds_);
            runtime_.localClock().advanceMinutes(whole / 60.0);
            pausedSeconds_ -= whole;
            continue;
        }
        // A false from the frame loop ends the count early and travels back through run to its
        // caller, just as quit does.
        if (!runFrame(runtime_, platform_))
            return false;
    }
    return true;
}

bool ScriptDriver::tapAt(Vec2 screen) {
    return pressAt(screen, 1);
}

bool ScriptDriver::pressAt(Vec2 screen, int64_t heldFrames) {
    if (!holdAt(screen, heldFrames))
        return false;
    return frames(1); // lets go
}

bool ScriptDriver::holdAt(Vec2 screen, int64_t heldFrames) {
    // Before the pause check, so an earlier hold is released even when the new press goes nowhere.
    // It also puts the old release ahead of the new press in the queue, so the pointer is never
    // pressed twice without a release between.
    letGo();
    if (runtime_.paused()) {
        sayOnce("tap-paused", "a tap while the game is paused goes nowhere");
        return true;
    }
    runtime_.system<Input>().queue({InputEvent::Kind::PointerDown, screen, {}});
    // Recorded before any frame runs, and left set on return: this is what tells letGo that a
    // release is owed.
    held_ = screen;
    return step(heldFrames);
}

// Takes travelFrames + 2 frames in all, one for the press and one for the release, so 12 by
// default. It releases the pointer itself and never sets held_.
bool ScriptDriver::dragAt(Vec2 from, Vec2 to, int64_t travelFrames) {
    letGo();
    if (runtime_.paused()) {
        sayOnce("tap-paused", "a tap while the game is paused goes nowhere");
        return true;
    }
    Input& input = runtime_.system<Input>();
    input.queue({InputEvent::Kind::PointerDown, from, {}});
    if (!step(1))
        return false;
    // Counts from 1 so that the first move already leaves the start and the last, at t = 1,
    // reaches the end. From (0, 0) to (100, 50) in 10 frames, the first move is to (10, 5).
    for (int64_t i = 1; i <= travelFrames; ++i) {
        const float t = float(i) / float(travelFrames);
        input.queue({InputEvent::Kind::PointerMove, {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}, {}});
        // One move per frame, so the game sees the pointer travel; queued all together, the moves
        // would fall into a single frame.
        if (!step(1))
            return false;
    }
    input.queue({InputEvent::Kind::PointerUp, to, {}});
    return step(1);
}

// Expects a command from parseScriptLine: the rows read args and numbers without checking that
// they are filled.
bool ScriptDriver::run(const ScriptCommand& c) {
    const Command* command = findCommand(c.name);
    return command ? command->run(*this, c) : true;
}

nlohmann::json ScriptDriver::snapshot() const {
    nlohmann::json s;
    s["frame"] = runtime_.time().frameCount();
    s["clock"] = runtime_.time().time();
    s["timeScale"] = runtime_.time().timeScale();
    s["localTime"] = runtime_.localClock().now().toIsoString();
    // An empty name when no scene is active, so the field is present either way.
    s["scene"] = runtime_.activeScene() ? runtime_.activeScene()->name() : "";
    const Vec2 size = runtime_.screenSize();
    const ScreenInsets safe = runtime_.safeArea();
    s["screen"] = {{"width", size.x},
                   {"height", size.y},
                   {"pixelsPerPoint", runtime_.pixelsPerPoint()},
                   {"safeArea", {safe.left, safe.top, safe.right, safe.bottom}}};
    // The hook is handed the object with the common fields already set, so it can add to them or
    // replace them. Returning here keeps the object list out of a game's own snapshot.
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
