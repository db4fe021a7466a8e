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
#include "game/data/PlayerNotices.h"
#include "game/data/SaveObjectBinaryF.h"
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

constexpr int kBadUsage = 2;

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir, package;
    uint64_t seed = 1;
    std::optional<std::string> script; // a file, or "-" for stdin
    std::optional<nf::DateTime> clockStart;
};

void printHelp() {
    std::printf(
        "Nightfold %s — an idle farm game.\n\n"
        "usage: nightfold [--headless] [--data-dir DIR] [--seed N] [--script FILE|-] [--package PATH]\n"
        "                 [--clock \"YYYY-MM-DD HH:MM:SS\"]\n\n"
        "  --headless        run without a window (a fixed 1/60 s frame; needs --script)\n"
        "  --data-dir DIR    where saves and settings live (default $XDG_DATA_HOME/nightfold)\n"
        "  --seed N          seed of the game's random numbers (default 1)\n"
        "  --script FILE|-   follow an automation script, from a file or stdin\n"
        "  --package PATH    the content package (default: found beside the executable)\n"
        "  --clock TIME      the local date and time a headless run starts at\n"
        "                    (default 2026-01-01 08:00:00)\n"
        "  --help            this text\n\n"
        "script commands, one a line:\n%s",
        nightfold::kGameVersion, nf::scriptCommandHelp());
}

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "nightfold: %s (see --help)\n", message.c_str());
    std::exit(kBadUsage);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            size_t used = 0;
            try {
                o.seed = std::stoull(v, &used);
            } catch (...) {
                used = 0;
            }
            if (used != v.size() || v.empty() || v[0] == '-')
                usageError("--seed takes a whole non-negative number, not '" + v + "'");
        } else if (a == "--clock") {
            nf::DateTime t;
            const std::string& v = value();
            if (!nf::DateTime::parseIso(v, t))
                usageError("--clock takes \"YYYY-MM-DD HH:MM:SS\", not '" + v + "'");
            o.clockStart = t;
        } else {
            usageError("unknown option '" + a + "'");
        }
    }
    if (o.headless && !o.script)
        usageError("a headless run needs --script FILE or --script -");
    return o;
}

std::unique_ptr<nf::Platform> createPlatform(const Options& o) {
    if (o.headless)
        return std::make_unique<nf::HeadlessPlatform>(
            (o.clockStart ? *o.clockStart : nf::DateTime{2026, 1, 1, 8, 0, 0}).toSeconds());
#if NIGHTFOLD_WEB
    std::string error;
    auto platform = nf::web::createPlatform(&error);
    if (!platform)
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
    return platform;
#elif NIGHTFOLD_HAVE_SDL
    std::string error;
    nf::SdlOptions sdl;
    auto platform = nf::createSdlPlatform(sdl, &error);
    if (!platform)
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
    return platform;
#else
    std::fprintf(stderr, "nightfold: this build has no window support; run with --headless --script FILE\n");
    return nullptr;
#endif
}

// Editors on some systems start a UTF-8 text with a byte-order mark; it is no part of the first
// command.
void dropByteOrderMark(std::string& line, int number) {
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3);
}

// One command; false when the run ends here: quit, a closed window, or a command the game cannot
// follow where it stands (a clock-advance past the last date), which is one line and exit code 2.
bool runCommand(nf::ScriptDriver& driver, const nf::ScriptCommand& c, const std::string& source,
                std::ostream& errors, int* exitCode) {
    try {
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
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        dropByteOrderMark(line, number);
        std::optional<nf::ScriptCommand> c;
        try {
            c = nf::parseScriptLine(line, number);
        } catch (const nf::ScriptError& e) {
            errors << "nightfold: " << source << ": " << e.what() << "\n";
            *exitCode = kBadUsage;
            return false;
        }
        if (c && !runCommand(driver, *c, source, errors, exitCode))
            return false;
    }
    return true;
}

#if NIGHTFOLD_WEB
// The player's notice of a browser that does not keep the farm (see nf::web::setStorageListener).
void tellStorage(const std::string& problem) {
    constexpr const char* kKey = "browser-storage";
    if (problem.empty())
        nightfold::PlayerNotices::Clear(kKey);
    else if (problem == "none")
        nightfold::PlayerNotices::Post(
            kKey, "This browser keeps nothing for this page (a private window, or storage "
                  "switched off): your farm lasts only while the page stays open.");
    else
        nightfold::PlayerNotices::Post(kKey, std::string("Your farm could not be kept in this browser: ") +
                                                 (problem.find("Quota") != std::string::npos
                                                      ? "its storage for the page is full"
                                                      : "its storage refused it (" + problem + ")") +
                                                 ". The game will try again at the next save.");
}
#endif

// Says why the game does not start: on stderr, and in a message box for a player who started the
// windowed game from a desktop. Returns the exit code.
int refuseToStart(const Options& options, const std::string& text) {
    std::fprintf(stderr, "nightfold: %s\n", text.c_str());
#if NIGHTFOLD_HAVE_SDL && !NIGHTFOLD_WEB
    if (!options.headless)
        nf::showStartProblem("Nightfold cannot start", text);
#else
    (void)options;
#endif
    return 1;
}

// Reads a whole script file first so that a bad line stops the run before anything happens.
std::vector<nf::ScriptCommand> readScriptFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "nightfold: cannot read the script %s\n", path.c_str());
        std::exit(kBadUsage);
    }
    std::vector<nf::ScriptCommand> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        dropByteOrderMark(line, number);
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

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    std::string error;
    const auto dataFolder = nf::files::resolveDataFolder(options.dataDir, &error);
    if (!dataFolder) {
        std::fprintf(stderr, "nightfold: %s\n", error.c_str());
        return kBadUsage;
    }
    // One game per data folder, for the whole run: a second one would write over the first's saves.
    // (A page holds its farm with the browser's Web Locks instead; see engine/platform/web/pre.js.)
#if !NIGHTFOLD_WEB
    bool heldElsewhere = false;
    const auto folderLock = nf::files::FolderLock::acquire(*dataFolder, &error, &heldElsewhere);
    if (!folderLock)
        return refuseToStart(options, heldElsewhere ? error + ": close the game there first (or play another "
                                                              "farm with --data-dir)"
                                                    : error);
#endif
    std::vector<nf::ScriptCommand> fileScript;
    if (options.script && *options.script != "-")
        fileScript = readScriptFile(*options.script);

#if NIGHTFOLD_WEB
    nf::web::persistDataFolder(*dataFolder); // before the game's first write
    nf::web::setStorageListener([](const std::string& problem) { tellStorage(problem); });
#endif
    // A save or the settings that are there but cannot be read (permissions, a failing disk) are
    // not damaged: the game does not start, and touches nothing, rather than begin a farm over them.
    nf::Runtime runtime(options.seed);
    nightfold::SaveObjectBinaryF::SetFolder(*dataFolder);
    std::optional<std::string> unreadable;
    if (!runtime.settings().open(*dataFolder / "settings.json", &error))
        unreadable = error;
    else
        unreadable = nightfold::SaveObjectBinaryF::UnreadableSave();
    if (unreadable)
        return refuseToStart(options,
                             "the farm's files cannot be read, so the game does not start and changes "
                             "nothing: " +
                                 *unreadable +
                                 ". Make the file readable again (its permissions, the disk), then "
                                 "start the game.");

    std::unique_ptr<nf::Platform> platform = createPlatform(options);
    if (!platform)
        return 1;
    nf::Platform* p = platform.get();
    runtime.localClock().setSource([p] { return p->localSeconds(); });
    runtime.setScreenSize(platform->screenSize());
    runtime.system<nf::AudioMixer>().attach(*platform, 44100);

    nightfold::GameOptions game;
    game.dataFolder = *dataFolder;
    game.package = options.package;
    game.executable = std::filesystem::absolute(argv[0]);
    if (!nightfold::startGame(runtime, game))
        return 1;

    nf::ScriptDriver::Hooks hooks;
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
    nf::ScriptDriver driver(runtime, *platform, hooks, std::cout);
    int exitCode = 0;
    bool playing = true;
    if (options.script && *options.script != "-") {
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
        page.run = [&](const std::string& script) {
            std::istringstream in(script);
            std::ostringstream errors;
            int ignored = 0;
            pageOut.str({});
            runScriptText(pageDriver, in, "page", errors, &ignored);
            return pageOut.str() + errors.str();
        };
        page.worldToScreen = hooks.worldToScreen;
        nf::web::setPageHooks(std::move(page));
        nf::web::runFrameLoop([&] { return nf::runFrame(runtime, *platform); });
    }
#else
    if (!options.script)
        while (nf::runFrame(runtime, *platform)) {
        }
#endif
    nf::closeGame(runtime);
    return exitCode;
}
