#pragma once
// The browser backend: the game on a page. The window is the page's canvas through SDL's
// emscripten video driver (WebGL 1 drawn by the GL ES 2 renderer, touch and mouse as in the desktop
// backend), frames come from the browser's animation frames, the data folder lives in IndexedDB,
// and the page can drive the game with automation commands.
//
// What the page provides (app/web/ holds the game's page; engine/platform/web/pre.js is linked
// into every browser build and does the file-system part):
//   - the data folder mounted on IndexedDB and read back before main starts;
//   - `Module.nightfold.run(text)`: runs automation commands, returns what they print;
//   - `Module.nightfold.pagePoint(x, y)`: the page point (CSS pixels from the top-left) of a world
//     point, for a test's real taps;
//   - `Module.nightfold.key(name)`: presses a key for the player (the page's Back is "AC Back").
// The platform reads the page's safe area (env(safe-area-inset-*)) whenever the canvas changes
// size and hands it to the runtime with the canvas's pixels per CSS pixel.
// Every file the engine writes into the data folder is copied to IndexedDB straight after, and the
// game is paused (so it saves) when the page is hidden or left.

#include "engine/core/Math.h"
#include "engine/platform/Platform.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nf::web {

// The page's canvas as a platform; none with `error` saying why (no WebGL, most likely).
std::unique_ptr<Platform> createPlatform(std::string* error);

// Copies `folder` (mounted on IndexedDB by pre.js) to lasting storage after every file written
// into it, and when the page is hidden.
void persistDataFolder(const std::filesystem::path& folder);

// Told how the browser keeps the data folder: "" while it does, "none" when the browser gives the
// page no lasting storage (the farm lives only as long as the page), else why the last copy to
// IndexedDB failed (a full quota, say). Called at once with the present state, then on each change.
void setStorageListener(std::function<void(const std::string& problem)> listener);

// What the game lends the page's automation hooks.
struct PageHooks {
    // Runs automation commands (script lines); returns what they printed.
    std::function<std::string(const std::string& script)> run;
    // The window point (drawable pixels, origin bottom-left) of a world point.
    std::function<std::optional<Vec2>(Vec2 world)> worldToScreen;
};
void setPageHooks(PageHooks hooks);

// Calls `frame` at each of the page's animation frames until it returns false. Never returns:
// main's stack is left as it is (nothing on it is destroyed), so what `frame` uses stays alive.
[[noreturn]] void runFrameLoop(std::function<bool()> frame);

} // namespace nf::web
