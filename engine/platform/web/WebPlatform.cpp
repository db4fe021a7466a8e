#include "engine/platform/web/WebPlatform.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/web/PageFiles.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <utility>

namespace nf::web {

namespace {

// The pieces the page calls into, set once by the game.
struct PageState {
    PageHooks hooks;
    std::string lastOutput; // kept alive for the JS side to read
    Runtime* runtime = nullptr;
    bool hidden = false, shownAgain = false;
    std::function<bool()> frame;
    std::function<void(const std::string&)> storageListener;
};

PageState& page() {
    static PageState state;
    return state;
}

// Asks pre.js to copy the data folder to IndexedDB (it coalesces requests while one is running).
EM_JS(void, requestDataSync, (), {
    if (Module.nightfoldSyncData)
        Module.nightfoldSyncData();
});

// The page's safe area (env(safe-area-inset-*): a notch, rounded corners, a home bar) in CSS
// pixels, read through an invisible element padded by it: left, top, right, bottom.
EM_JS(void, readSafeAreaCss, (float* out), {
    var probe = Module.nightfoldSafeAreaProbe;
    if (!probe) {
        probe = document.createElement("div");
        probe.style.cssText =
            "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;" +
            "pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
            "env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
        Module.nightfoldSafeAreaProbe = probe;
    }
    var style = getComputedStyle(probe);
    var sides = [ "paddingLeft", "paddingTop", "paddingRight", "paddingBottom" ];
    for (var i = 0; i < 4; ++i)
        HEAPF32[(out >> 2) + i] = parseFloat(style[sides[i]]) || 0;
});

// How the browser keeps the data folder, as pre.js last found it.
EM_JS(char*, storageProblemText, (), {
    var text = Module["nightfoldStorageProblem"] || "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

std::string storageProblem() {
    char* text = storageProblemText();
    std::string problem = text ? text : "";
    std::free(text);
    return problem;
}

// The canvas size in CSS pixels against its drawable size gives the page's scale.
Vec2 cssScale(Vec2 drawable) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 ||
        cssH <= 0)
        return {1, 1};
    return {float(cssW) / drawable.x, float(cssH) / drawable.y};
}

// The SDL window on the canvas, paused while the page is hidden. SDL only hears of a hidden page
// at the next animation frame, which a hidden page does not get; the page tells us at once.
class WebPlatform : public Platform {
public:
    explicit WebPlatform(std::unique_ptr<Platform> window) : window_(std::move(window)) {}
    // The game has ended (a script's quit): the page has nothing left to pause.
    ~WebPlatform() override { page().runtime = nullptr; }

    bool hasWindow() const override { return true; }
    std::string name() const override { return "web"; }
    bool pollEvents(Runtime& runtime) override {
        page().runtime = &runtime;
        if (page().shownAgain) {
            page().shownAgain = false;
            if (runtime.paused())
                runtime.setPaused(false);
        }
        deliverPageAnswers();
        const bool open = window_->pollEvents(runtime);
        // The safe area changes with the screen's shape (a phone turned); read it again then.
        const Vec2 size = window_->screenSize();
        if (size.x != safeAreaFor_.x || size.y != safeAreaFor_.y) {
            safeAreaFor_ = size;
            float css[4] = {0, 0, 0, 0};
            readSafeAreaCss(css);
            const float k = window_->pixelsPerPoint();
            safeArea_ = {css[0] * k, css[2] * k, css[1] * k, css[3] * k};
        }
        runtime.setSafeArea(safeArea_);
        return open;
    }
    double nextFrameSeconds() override { return window_->nextFrameSeconds(); }
    void present(const render::DrawList& frame) override { window_->present(frame); }
    bool screenshot(const std::filesystem::path& file, std::string* error) override {
        return window_->screenshot(file, error);
    }
    int64_t localSeconds() override { return window_->localSeconds(); }
    Vec2 screenSize() const override { return window_->screenSize(); }
    float pixelsPerPoint() const override { return window_->pixelsPerPoint(); }
    ScreenInsets safeArea() const override { return safeArea_; }
    // The browser sizes the page; a test turns the phone by changing the viewport.
    bool resize(Vec2, std::string* error) override {
        if (error)
            *error = "in a page the browser decides the canvas size";
        return false;
    }
    bool fullscreen() const override { return window_->fullscreen(); }
    void setFullscreen(bool on) override { window_->setFullscreen(on); }
    void startAudio(int sampleRate, AudioPull pull) override {
        window_->startAudio(sampleRate, std::move(pull));
    }
    void afterFrame(double seconds) override { window_->afterFrame(seconds); }

private:
    std::unique_ptr<Platform> window_;
    Vec2 safeAreaFor_{-1, -1};
    ScreenInsets safeArea_;
};

void frameTrampoline(void*) {
    PageState& p = page();
    if (p.frame && !p.frame()) {
        p.frame = nullptr;
        emscripten_cancel_main_loop();
    }
}

} // namespace

std::unique_ptr<Platform> createPlatform(std::string* error) {
    SdlOptions options;
    options.videoDriver = "emscripten";
    options.hostPacesFrames = true;
    // The canvas keeps what was drawn on it from one frame to the next (WebGL's
    // preserveDrawingBuffer, set for the context SDL is about to make through emscripten's EGL),
    // so a frame draws again only what changed: the loading screen's frames redraw the bar, not
    // the whole picture, and run at the display's pace even at twice the pixels.
    EM_ASM({ EGL.contextAttributes.preserveDrawingBuffer = true; });
    std::string why;
    std::unique_ptr<Platform> window = createSdlPlatform(options, &why);
    if (!window) {
        if (error)
            *error = "cannot draw on this page (" + why + "): the browser needs WebGL";
        return nullptr;
    }
    static_cast<SdlPlatform&>(*window).renderer().setFramebufferKept(true);
    return std::make_unique<WebPlatform>(std::move(window));
}

void persistDataFolder(const std::filesystem::path& folder) {
    const std::filesystem::path root = folder.lexically_normal();
    files::setWriteListener([root](const std::filesystem::path& written) {
        const std::filesystem::path relative = written.lexically_normal().lexically_relative(root);
        if (!relative.empty() && *relative.begin() != "..") {
            askToKeep(); // the first save asks the browser to keep the farm for good
            requestDataSync();
        }
    });
}

void setStorageListener(std::function<void(const std::string& problem)> listener) {
    page().storageListener = std::move(listener);
    if (page().storageListener)
        page().storageListener(storageProblem());
}

void setPageHooks(PageHooks hooks) {
    page().hooks = std::move(hooks);
}

void runFrameLoop(std::function<bool()> frame) {
    page().frame = std::move(frame);
    // 0 frames a second: the browser's animation frames; simulating an endless loop keeps main's
    // stack as it is.
    emscripten_set_main_loop_arg(&frameTrampoline, nullptr, 0, 1);
    std::abort(); // not reached
}

} // namespace nf::web

// ---- called from the page (engine/platform/web/pre.js, app/web/)

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* nightfold_run(const char* script) {
    nf::web::PageState& p = nf::web::page();
    p.lastOutput = p.hooks.run ? p.hooks.run(script ? script : "") : std::string();
    return p.lastOutput.c_str();
}

// Writes the page point of a world point into out[0], out[1]; false when there is none yet.
EMSCRIPTEN_KEEPALIVE int nightfold_page_point(float x, float y, float* out) {
    nf::web::PageState& p = nf::web::page();
    if (!p.hooks.worldToScreen || !p.runtime)
        return 0;
    const std::optional<nf::Vec2> screen = p.hooks.worldToScreen({x, y});
    if (!screen)
        return 0;
    const nf::Vec2 drawable = p.runtime->screenSize();
    const nf::Vec2 scale = nf::web::cssScale(drawable);
    out[0] = screen->x * scale.x;
    out[1] = (drawable.y - screen->y) * scale.y;
    return 1;
}

// A key the page presses for the player, as the keyboard would: the browser's Back ("AC Back")
// reaches the game this way, since the page keeps it from leaving the farm.
EMSCRIPTEN_KEEPALIVE void nightfold_key(const char* name) {
    nf::web::PageState& p = nf::web::page();
    if (p.runtime && name && *name)
        p.runtime->system<nf::Input>().queue({nf::InputEvent::Kind::Key, {}, name});
}

// The page went out of sight (another tab, the phone locked, the page closed): the game pauses,
// which saves, before the page loses its chance to run.
EMSCRIPTEN_KEEPALIVE void nightfold_page_hidden() {
    nf::web::PageState& p = nf::web::page();
    p.hidden = true;
    p.shownAgain = false;
    if (p.runtime && !p.runtime->paused())
        p.runtime->setPaused(true);
}

// pre.js found the storage changed: a copy to IndexedDB failed, or went through again.
EMSCRIPTEN_KEEPALIVE void nightfold_storage_changed() {
    nf::web::PageState& p = nf::web::page();
    if (p.storageListener)
        p.storageListener(nf::web::storageProblem());
}

EMSCRIPTEN_KEEPALIVE void nightfold_page_shown() {
    nf::web::PageState& p = nf::web::page();
    if (p.hidden) {
        p.hidden = false;
        p.shownAgain = true; // resumed at the next frame, inside the game's own loop
    }
}
}
