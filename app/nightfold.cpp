// nightfold: the game, in a window or headless, optionally driven by an automation script.

#include "engine/audio/AudioMixer.h"
#include "engine/automation/ScriptDriver.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiQuery.h"
#include "game/Version.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/flow/FarmSnapshot.h"
#include "game/scenes/Scenes.h"

#if NIGHTFOLD_WEB
#include "engine/platform/web/WebPlatform.h"
#elif NIGHTFOLD_HAVE_SDL
#include "engine/platform/sdl/SdlPlatform.h"
#endif

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Exit code 2 covers a bad option, a data folder that cannot be resolved and a script that cannot
// be read or followed; main returns 1 when the platform or the game does not start.
constexpr int kBadUsage = 2;
// The smallest window the game opens, as the window system keeps it (logical pixels).
constexpr nf::Vec2 kSmallestWindow{320, 180};
// Settings keys of the window the player left: its size when not full screen, and full screen.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kFullscreenKey = "Fullscreen";

// The optional members keep "not said" apart from a given value, which lets createPlatform fall
// back to the remembered window and startGame receive an empty package.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir, package;
    uint64_t seed = 1;
    std::optional<std::string> script; // a file, or "-" for stdin
    // Read only by the headless branch of createPlatform; a windowed run accepts --clock and does
    // nothing with it.
    std::optional<nf::DateTime> clockStart;
    // The window: its size in logical pixels and full screen, when the command line says.
    std::optional<nf::Vec2> window;
    std::optional<bool> fullscreen;
};

// The command list is passed as an argument for the last %s, not pasted into the format, so a
// percent sign in it prints as it is.
void printHelp() {
    std::printf(
        "Nightfold %s — an idle farm game.\n\n"
        "usage: nightfold [--headless] [--data-dir DIR] [--seed N] [--script FILE|-] [--package PATH]\n"
        "                 [--clock \"YYYY-MM-DD HH:MM:SS\"] [--window WxH] [--fullscreen]\n\n"
        "  --headless        run without a window (a fixed 1/60 s frame; needs --script)\n"
        "  --data-dir DIR    where saves and settings live (default $XDG_DATA_HOME/nightfold)\n"
        "  --seed N          seed of the game's random numbers (default 1)\n"
        "  --script FILE|-   follow an automation script, from a file or stdin\n"
        "  --package PATH    the content package (default: found beside the executable)\n"
        "  --clock TIME      the local date and time a headless run starts at\n"
        "                    (default 2026-01-01 08:00:00)\n"
        "  --window WxH      the window's size (default: as the last run left it, else 1280x720)\n"
        "  --fullscreen      start full screen (F11 turns it on and off; remembered between runs)\n"
        "  --help            this text\n\n"
        "script commands, one a line:\n%s",
        nightfold::kGameVersion, nf::scriptCommandHelp());
}

// Never returns, and its callers count on that: the value lambda in parseOptions would otherwise
// read past the last argument.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "nightfold: %s (see --help)\n", message.c_str());
    std::exit(kBadUsage);
}

// Goes through the arguments left to right, so a repeated option keeps its last value, and --help
// exits at once without looking at what follows it.
Options parseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--seed
        // --headless" hands "--headless" to the seed check, which refuses it. Call it at most once
        // for an option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                usageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            printHelp();
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--package") {
            o.package = value();
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--seed") {
            const std::string& v = value();
            // stoull stops at the first character that is no digit and reports how many it used:
            // "12abc" gives 2 against a length of 5 and is refused. A number too large throws,
            // which leaves used at 0 and fails the same comparison.
            size_t used = 0;
            try {
                o.seed = std::stoull(v, &used);
            } catch (...) {
                used = 0;
            }
            // An empty value also leaves used at 0, equal to its length, so it needs a test of its
            // own. So does a leading minus, since stoull takes "-1" and wraps it to a huge number.
            if (used != v.size() || v.empty() || v[0] == '-')
                usageError("--seed takes a whole non-negative number, not '" + v + "'");
        } else if (a == "--clock") {
            nf::DateTime t;
            const std::string& v = value();
            if (!nf::DateTime::parseIso(v, t))
                usageError("--clock takes \"YYYY-MM-DD HH:MM:SS\", not '" + v + "'");
            o.clockStart = t;
        } else if (a == "--window") {
            const std::string& v = value();
            int w = 0, h = 0;
            // The fourth field is there to catch trailing text: "1280x720" fills three fields and
            // passes, "1280x720p" fills four and "1280x" only two, and both are refused.
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                w < kSmallestWindow.x || h < kSmallestWindow.y || w > nf::kMaxScreenSide ||
                h > nf::kMaxScreenSide)
                usageError("--window takes WxH, at least 320x180 (1280x720, say), not '" + v + "'");
            o.window = nf::Vec2{float(w), float(h)};
            // Asking for a size also asks for a window, or a remembered full screen would win in
            // createPlatform. An earlier --fullscreen is kept and a later one overwrites this, so
            // the two options may come in either order.
            o.fullscreen = o.fullscreen.value_or(false);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else {
            usageError("unknown option '" + a + "'");
        }
    }
    // Without a script main would go into its frame loop, and a headless run has no window for the
    // player to close.
    if (o.headless && !o.script)
        usageError("a headless run needs --script FILE or --script -");
    return o;
}

// Gives null after printing the reason, which main turns into exit code 1. The headless branch
// comes before the build switches, so it is there in every build.
std::unique_ptr<nf::Platform> createPlatform(const Options& o, const nf::Settings& settings) {
    (void)settings; // only the desktop window remembers its size
    if (o.headless)
        return std::make_unique<nf::HeadlessPlatform>(
            (o.clockStart ? *o.clockStart : nf::DateTime{2026, 1, 1, 8, 0, 0}).toSeconds());
#if NIGHTFOLD_WEB
    // Here the options for size and full screen are not looked at.
    std::string error;
    auto platform = nf::web::createPlatform(&error);
    if (!platform)
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
    return platform;
#elif NIGHTFOLD_HAVE_SDL
    std::string error;
    // The command line first, then the window the last run left, then the default.
    nf::SdlOptions sdl;
    // A key missing from the settings falls back to the default that SdlOptions starts with, so a
    // first run passes the range check below with that default.
    const nf::Vec2 remembered{float(settings.getInt(kWindowWidthKey, sdl.width)),
                              float(settings.getInt(kWindowHeightKey, sdl.height))};
    const nf::Vec2 size = o.window.value_or(remembered);
    // Width and height are taken together or not at all: a remembered 200x720 leaves both at their
    // defaults. A size from --window has passed the same limits in parseOptions, so this guards
    // against what the settings file holds.
    if (size.x >= kSmallestWindow.x && size.y >= kSmallestWindow.y && size.x <= nf::kMaxScreenSide &&
        size.y <= nf::kMaxScreenSide) {
        sdl.width = int(size.x);
        sdl.height = int(size.y);
    }
    sdl.fullscreen = o.fullscreen.value_or(settings.getInt(kFullscreenKey, 0) != 0);
    auto platform = nf::createSdlPlatform(sdl, &error);
    if (!platform)
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
    return platform;
#else
    std::fprintf(stderr, "nightfold: this build has no window support; run with --headless --script FILE\n");
    return nullptr;
#endif
}

// One command; false when the run ends here: quit, a closed window, or a command the game cannot
// follow where it stands (a clock-advance past the last date), which is one line and exit code 2.
bool runCommand(nf::ScriptDriver& driver, const nf::ScriptCommand& c, const std::string& source,
                std::ostream& errors, int* exitCode) {
    try {
        // A false from the driver leaves exitCode alone, so quitting ends with 0, while the catch
        // below sets 2.
        return driver.run(c);
    } catch (const nf::ScriptError& e) {
        errors << "nightfold: " << source << ": " << e.what() << "\n";
        *exitCode = kBadUsage;
        return false;
    }
}

// Runs script lines one by one; false once one of them ends the game (`quit`, the window closed) or
// is not a command, which `errors` hears of.
bool runScriptText(nf::ScriptDriver& driver, std::istream& in, const std::string& source,
                   std::ostream& errors, int* exitCode) {
    // Each line is parsed and run before the next is read, so commands ahead of a bad line have
    // already taken effect, unlike with readScriptFile.
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::optional<nf::ScriptCommand> c;
        try {
            c = nf::parseScriptLine(line, number);
        } catch (const nf::ScriptError& e) {
            errors << "nightfold: " << source << ": " << e.what() << "\n";
            *exitCode = kBadUsage;
            return false;
        }
        // A line that parses to nothing is passed over but still counted, so the numbers in error
        // messages match the lines of the input.
        if (c && !runCommand(driver, *c, source, errors, exitCode))
            return false;
    }
    return true;
}

// Reads a whole script file first so that a bad line stops the run before anything happens.
std::vector<nf::ScriptCommand> readScriptFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "nightfold: cannot read the script %s\n", path.c_str());
        // Exiting here is possible because main reads the script before it makes the runtime, the
        // platform or the game, so there is nothing to close or save yet.
        std::exit(kBadUsage);
    }
    std::vector<nf::ScriptCommand> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            if (auto c = nf::parseScriptLine(line, number))
                commands.push_back(std::move(*c));
        } catch (const nf::ScriptError& e) {
            std::fprintf(stderr, "nightfold: %s: %s\n", path.c_str(), e.what());
            std::exit(kBadUsage);
        }
    }
    return commands;
}

// Keeps the desktop window's size and full screen for the next run.
void rememberWindow(nf::Platform& platform, nf::Settings& settings) {
#if NIGHTFOLD_HAVE_SDL && !NIGHTFOLD_WEB
    // A headless run gives null here and leaves the remembered window as it was.
    auto* window = dynamic_cast<nf::SdlPlatform*>(&platform);
    if (!window)
        return;
    const nf::Vec2 size = window->windowedSize();
    settings.setInt(kWindowWidthKey, int(size.x));
    settings.setInt(kWindowHeightKey, int(size.y));
    // Stored as 0 or 1, which createPlatform reads back as "not 0".
    settings.setInt(kFullscreenKey, window->fullscreen() ? 1 : 0);
#else
    (void)platform;
    (void)settings;
#endif
}

} // namespace

// Sets things up in order of need: options, data folder and script file first, as they can fail
// before anything is opened, then settings, platform and game. The script or the frame loop runs
// next, and the settings are saved last. The early returns skip that save.
int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    std::string error;
    const auto dataFolder = nf::files::resolveDataFolder(options.dataDir, &error);
    if (!dataFolder) {
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
        return kBadUsage;
    }
    std::vector<nf::ScriptCommand> fileScript;
    if (options.script && *options.script != "-")
        fileScript = readScriptFile(*options.script);

    nf::Runtime runtime(options.seed);
    // Must come before createPlatform, which reads the remembered window from these settings.
    runtime.settings().open(*dataFolder / "settings.json");
    std::unique_ptr<nf::Platform> platform = createPlatform(options, runtime.settings());
    if (!platform)
        return 1;
#if NIGHTFOLD_WEB
    nf::web::persistDataFolder(*dataFolder); // before the game's first save
#endif
    nf::Platform* p = platform.get();
    // The lambda holds a plain pointer that does not keep the platform alive, so the platform must
    // not be replaced while the runtime can ask for the time.
    runtime.localClock().setSource([p] { return p->localSeconds(); });
    // Screen size, scale, clock and audio are all set before startGame, so the game's start
    // already finds them in place.
    runtime.setScreenSize(platform->screenSize());
    runtime.setPixelsPerPoint(platform->pixelsPerPoint());
    runtime.system<nf::AudioMixer>().attach(*platform, 44100);

    nightfold::GameOptions game;
    game.dataFolder = *dataFolder;
    game.package = options.package;
    game.executable = std::filesystem::absolute(argv[0]);
    if (!nightfold::startGame(runtime, game))
        return 1;

    // The driver reaches the game only through these functions. They hold the runtime by
    // reference, so neither they nor their copies may outlive it.
    nf::ScriptDriver::Hooks hooks;
    // With no main camera there is no answer, rather than a made-up point. World points are taken
    // at depth 0.
    hooks.worldToScreen = [&runtime](nf::Vec2 world) -> std::optional<nf::Vec2> {
        if (nf::Camera* camera = nf::Camera::main(runtime))
            return camera->worldToScreenPoint({world, 0});
        return std::nullopt;
    };
    hooks.uiPoint = [&runtime](const std::string& path) { return nf::uiScreenPoint(runtime, path); };
    hooks.snapshot = [](nlohmann::json& snapshot) { nightfold::fillSnapshot(snapshot); };
    hooks.adResult = [&runtime](const std::string& result) {
        return runtime.system<nightfold::LocalAdvertisement>().ForceNextResult(result);
    };
    // Script output goes to standard output and errors to standard error, so a program reading the
    // results does not get the two mixed.
    nf::ScriptDriver driver(runtime, *platform, hooks, std::cout);
    int exitCode = 0;
    bool playing = true;
    if (options.script && *options.script != "-") {
        // The single = is meant: it keeps the command's answer in playing, which the web build
        // reads below, and leaves the loop on false.
        for (const auto& c : fileScript)
            if (!(playing = runCommand(driver, c, *options.script, std::cerr, &exitCode)))
                break;
    } else if (options.script) {
        playing = runScriptText(driver, std::cin, "stdin", std::cerr, &exitCode);
    }
#if NIGHTFOLD_WEB
    // On a page the game goes on after a script (unless it quit), and the page can drive it.
    if (playing) {
        std::ostringstream pageOut;
        nf::ScriptDriver pageDriver(runtime, *platform, hooks, pageOut);
        nf::web::PageHooks page;
        // Captures the page driver and its output by reference, so the page may call this only
        // while this block is still running.
        page.run = [&](const std::string& script) {
            std::istringstream in(script);
            std::ostringstream errors;
            // A page script that fails does not change the program's exit code; its error text
            // goes back to the page instead.
            int ignored = 0;
            // Emptied before each script, so the reply holds only what this one printed, followed
            // by its errors.
            pageOut.str({});
            runScriptText(pageDriver, in, "page", errors, &ignored);
            return pageOut.str() + errors.str();
        };
        page.worldToScreen = hooks.worldToScreen;
        nf::web::setPageHooks(std::move(page));
        nf::web::runFrameLoop([&] { return nf::runFrame(runtime, *platform); });
    }
#else
    // With a script, the run ends after its last command and no further frames are played.
    if (!options.script)
        while (nf::runFrame(runtime, *platform)) {
        }
#endif
    // Also reached after a quit or a failed command, so the window and settings are kept then too,
    // and exitCode still carries the 2 of a failure.
    rememberWindow(*platform, runtime.settings());
    runtime.settings().save();
    return exitCode;
}
