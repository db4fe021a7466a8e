#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/input/Input.h"

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/gl/Png.h"

#define SDL_MAIN_HANDLED
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace nf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kHowToGetADisplay = "set DISPLAY or run under xvfb-run (xvfb-run -a make play)";
// Frames of one audio block: about 21 ms at 48 kHz, short enough that a tap's sound feels
// immediate, long enough not to underrun on a busy machine.
constexpr int kAudioBlockFrames = 1024;
// Frames measured to see whether swaps really wait for the display.
constexpr int kVsyncProbeFrames = 60;

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string noDisplayMessage() {
    const std::string display = envOrEmpty("DISPLAY"), wayland = envOrEmpty("WAYLAND_DISPLAY");
    if (display.empty() && wayland.empty())
        return std::string("no display: ") + kHowToGetADisplay;
    const std::string which = display.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + display;
    return "cannot open the display (" + which + ": " + SDL_GetError() + "): " + kHowToGetADisplay;
}

// SDL falls back to drivers that draw into memory when no display answers; for a player that is a
// game running where nobody can see it, so those count only when asked for by name.
bool invisibleDriver(const char* driver) {
    if (!driver)
        return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy")
        return false;
    return SDL_strcasecmp(envOrEmpty("SDL_VIDEODRIVER").c_str(), driver) != 0;
}

} // namespace

struct SdlPlatform::Impl {
    SdlOptions options;
    std::vector<std::filesystem::path> dropped; // files dropped on the window in this poll
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<gl::Renderer> renderer;
    bool videoInit = false;

    int drawableW = 1, drawableH = 1, windowW = 1, windowH = 1;
    bool focused = true, minimised = false, background = false, paused = false;
    bool fullscreen = false;
    int windowedW = 0, windowedH = 0; // the window's size before it went full screen
    int64_t keysFrame = -1;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    int targetFrameRate = -1;

    Clock::time_point lastFrame{}, lastPresent{};
    bool clockStarted = false;
    bool vsyncOn = false;
    int probeFrames = 0;
    double probeSeconds = 0;
    double refreshSeconds = 1.0 / 60.0;

    // The last frame presented, drawn again for a screenshot (the back buffer is gone after a swap).
    render::DrawList last;

    SDL_AudioDeviceID audio = 0;
    bool audioInit = false;
    int sampleRate = 0;
    AudioPull pull;
    double audioDebt = 0;

    ~Impl() {
        if (audio)
            SDL_CloseAudioDevice(audio);
        if (audioInit)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            renderer.reset(); // its GL objects go while the context still exists
            SDL_GL_DeleteContext(context);
        }
        if (window)
            SDL_DestroyWindow(window);
        if (videoInit)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }

    // The game has one window, but a tool or test may hold two: draw into our own.
    void makeCurrent() {
        if (SDL_GL_GetCurrentContext() != context)
            SDL_GL_MakeCurrent(window, context);
    }

    void updateSize() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        windowW = std::max(windowW, 1);
        windowH = std::max(windowH, 1);
        drawableW = std::max(drawableW, 1);
        drawableH = std::max(drawableH, 1);
    }

    // Window coordinates (origin top-left, logical units) to drawable pixels from the bottom-left,
    // at the centre of the pixel under the pointer.
    Vec2 fromWindow(float x, float y) const {
        const float sx = float(drawableW) / float(windowW), sy = float(drawableH) / float(windowH);
        return {(x + 0.5f) * sx, float(drawableH) - (y + 0.5f) * sy};
    }
    Vec2 fromTouch(float nx, float ny) const {
        return {nx * float(drawableW), (1.0f - ny) * float(drawableH)};
    }

    void setFullscreen(bool on) {
        if (on == fullscreen)
            return;
        if (on)
            SDL_GetWindowSize(window, &windowedW, &windowedH); // what leaving full screen gives back
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log::warning("window: cannot switch full screen: ", SDL_GetError());
            return;
        }
        fullscreen = on;
        if (on) {
            waitForSize([] { return true; });
            return;
        }
        // Not every window system gives the old size back by itself (X without a window manager).
        SDL_SetWindowSize(window, windowedW, windowedH);
        waitForSize([&] { return windowW == windowedW && windowH == windowedH; });
    }

    // The window's new size arrives from the window system a little later; waits for it (at most
    // half a second) until `arrived` says so, so that the next frame already has it.
    template <class Arrived> void waitForSize(Arrived arrived) {
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        const int w0 = drawableW, h0 = drawableH;
        do {
            SDL_PumpEvents();
            updateSize();
            if ((drawableW != w0 || drawableH != h0) && arrived())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (Clock::now() < until);
    }

    bool resize(Vec2 pixels, std::string* error) {
        if (!(pixels.x >= 1 && pixels.y >= 1 && pixels.x <= kMaxScreenSide && pixels.y <= kMaxScreenSide)) {
            if (error)
                *error = "a window is 1 to " + std::to_string(int(kMaxScreenSide)) + " pixels on a side";
            return false;
        }
        setFullscreen(false);
        // The window is sized in logical units; the drawable has pixelsPerPoint of them each.
        const float ratio = pixelsPerPoint();
        const int w = std::max(1, int(std::lround(pixels.x / ratio)));
        const int h = std::max(1, int(std::lround(pixels.y / ratio)));
        SDL_SetWindowSize(window, w, h);
        waitForSize([&] { return windowW == w && windowH == h; });
        if (windowW != w || windowH != h) {
            if (error)
                *error = "the window system kept the window at " + std::to_string(drawableW) + "x" +
                         std::to_string(drawableH) + " pixels";
            return false;
        }
        return true;
    }

    float pixelsPerPoint() const { return float(drawableW) / float(windowW); }

    // Keys the window itself answers, whoever pressed them (the player or a script): F11 turns
    // full screen on and off. Read from the frame that just ran, once.
    void handleWindowKeys(Runtime& runtime) {
        const int64_t frame = runtime.time().frameCount();
        if (frame == keysFrame)
            return;
        keysFrame = frame;
        for (const std::string& key : runtime.system<Input>().keysPressed())
            if (key == "F11")
                setFullscreen(!fullscreen);
    }

    // Minimised or in the background, the game pauses; the runtime hears only of a change.
    void updatePaused(Runtime& runtime) {
        const bool now = minimised || background;
        if (now != paused) {
            paused = now;
            runtime.setPaused(now);
        }
    }
    void setMinimised(Runtime& runtime, bool now) {
        minimised = now;
        updatePaused(runtime);
    }
    void setBackground(Runtime& runtime, bool now) {
        background = now;
        updatePaused(runtime);
    }

    void setFocus(Runtime& runtime, bool now) {
        if (now != focused) {
            focused = now;
            runtime.setFocus(now);
        }
    }

    static std::string keyName(const SDL_Keysym& key) {
        const char* name = SDL_GetKeyName(key.sym);
        if (name && *name)
            return name;
        name = SDL_GetScancodeName(key.scancode);
        return name ? name : "";
    }

    // Applies every waiting event; false once the window was closed or the app asked to quit.
    bool poll(Runtime& runtime) {
        handleWindowKeys(runtime);
        bool open = true;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            open = handle(runtime, e) && open;
        runtime.setScreenSize(Vec2{float(drawableW), float(drawableH)});
        runtime.setPixelsPerPoint(pixelsPerPoint());
        targetFrameRate = runtime.time().targetFrameRate();
        return open;
    }

    // One event; false when it closes the game.
    bool handle(Runtime& runtime, const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            return onWindowEvent(runtime, e.window);
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            setBackground(runtime, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(runtime, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onMouseButton(runtime, e.button);
            break;
        case SDL_MOUSEMOTION:
            onMouseMotion(runtime, e.motion);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            onFinger(runtime, e.tfinger);
            break;
        case SDL_KEYDOWN:
            onKeyDown(runtime, e.key);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        default:
            break;
        }
        return true;
    }

    // Our window's events (a tool or test may hold another); false when it is closed.
    bool onWindowEvent(Runtime& runtime, const SDL_WindowEvent& w) {
        if (w.windowID != SDL_GetWindowID(window))
            return true;
        switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setFocus(runtime, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setFocus(runtime, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setMinimised(runtime, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            setMinimised(runtime, false);
            updateSize();
            break;
        default:
            break;
        }
        return true;
    }

    void queuePointer(Runtime& runtime, InputEvent::Kind kind, Vec2 at) {
        runtime.system<Input>().queue({kind, at, {}});
    }

    // Touch arrives as finger events; SDL's mouse copies of them are ignored so that a touch is one
    // press, not two.
    void onMouseButton(Runtime& runtime, const SDL_MouseButtonEvent& b) {
        if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT)
            return;
        queuePointer(runtime,
                     b.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                   : InputEvent::Kind::PointerUp,
                     fromWindow(float(b.x), float(b.y)));
    }

    void onMouseMotion(Runtime& runtime, const SDL_MouseMotionEvent& m) {
        if (m.which != SDL_TOUCH_MOUSEID)
            queuePointer(runtime, InputEvent::Kind::PointerMove, fromWindow(float(m.x), float(m.y)));
    }

    // The game has one pointer: the first finger down is it until it lifts; other fingers are ignored.
    void onFinger(Runtime& runtime, const SDL_TouchFingerEvent& f) {
        const Vec2 at = fromTouch(f.x, f.y);
        if (f.type == SDL_FINGERDOWN) {
            if (fingerDown)
                return;
            fingerDown = true;
            finger = f.fingerId;
            queuePointer(runtime, InputEvent::Kind::PointerDown, at);
        } else if (fingerDown && f.fingerId == finger) {
            fingerDown = f.type != SDL_FINGERUP;
            queuePointer(runtime, fingerDown ? InputEvent::Kind::PointerMove : InputEvent::Kind::PointerUp,
                         at);
        }
    }

    void onKeyDown(Runtime& runtime, const SDL_KeyboardEvent& key) {
        if (key.repeat)
            return;
        std::string name = keyName(key.keysym);
        if (!name.empty())
            runtime.system<Input>().queue({InputEvent::Kind::Key, {}, std::move(name)});
    }

    double nextFrameSeconds() {
        // NIGHTFOLD_FRAME_SECONDS=0.0166667 plays every frame as that step whatever the clock says, so
        // two builds driven by the same script show the same frames (screenshot comparisons).
        static const double fixedStep = std::atof(envOrEmpty("NIGHTFOLD_FRAME_SECONDS").c_str());
        if (fixedStep > 0)
            return std::min(fixedStep, 0.1);
        const auto now = Clock::now();
        if (!clockStarted) {
            clockStarted = true;
            lastFrame = now;
            return 1.0 / 60.0;
        }
        const double seconds = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        return std::clamp(seconds, 0.0, 0.1);
    }

    void present(const render::DrawList& frame) {
        last = frame;
        if (minimised) {
            // Nothing is visible, and a swap may not wait: idle a display frame instead of spinning.
            if (!options.unpaced && !options.hostPacesFrames)
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            lastPresent = Clock::now();
            return;
        }
        makeCurrent();
        renderer->render(frame, drawableW, drawableH);
        SDL_GL_SwapWindow(window);
        const auto swapped = Clock::now();
        if (options.unpaced || options.hostPacesFrames) {
            lastPresent = swapped;
            return;
        }
        if (vsyncOn && probeFrames < kVsyncProbeFrames && lastPresent.time_since_epoch().count() != 0) {
            // Some drivers (a virtual X server among them) accept a swap interval and never wait:
            // frames that come clearly faster than the display refreshes were not paced by it.
            probeSeconds += std::chrono::duration<double>(swapped - lastPresent).count();
            if (++probeFrames == kVsyncProbeFrames &&
                probeSeconds / kVsyncProbeFrames < 0.75 * refreshSeconds) {
                vsyncOn = false;
                log::info("window: the display does not pace frames; pacing them to the frame rate");
            }
        }
        // Software pacing: to the runtime's frame rate, or to 60 when the display does not pace.
        // Where the display does, a frame rate at or above its refresh needs nothing more, and a
        // lower one wakes half a refresh early so that the swap still catches its refresh.
        double budget = 0, early = 0;
        if (targetFrameRate > 0) {
            budget = 1.0 / targetFrameRate;
            if (vsyncOn && budget < 1.1 * refreshSeconds)
                budget = 0;
            else if (vsyncOn)
                early = 0.5 * refreshSeconds;
        } else if (!vsyncOn) {
            budget = 1.0 / 60.0;
        }
        const auto now = Clock::now();
        if (budget > 0 && lastPresent.time_since_epoch().count() != 0) {
            const auto due = lastPresent + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(budget));
            if (due > now) {
                std::this_thread::sleep_until(
                    due - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(early)));
                lastPresent = due; // the cadence, not the moment the sleep happened to end
                return;
            }
        }
        lastPresent = now;
    }

    bool screenshot(const std::filesystem::path& file, std::string* error) {
        makeCurrent();
        renderer->render(last, drawableW, drawableH);
        const std::vector<uint8_t> pixels = renderer->readPixels(drawableW, drawableH);
        const std::string png = gl::encodePng(pixels.data(), drawableW, drawableH);
        if (png.empty()) {
            if (error)
                *error = "cannot encode the screenshot as PNG";
            return false;
        }
        std::string why;
        if (!files::writeFileAtomically(file, png, files::KeepBackup::No, &why)) {
            if (error)
                *error = "cannot write the screenshot " + file.string() + ": " + why;
            return false;
        }
        return true;
    }

    // SDL's audio thread asks for the next block here. The mixer is built to be pulled from it
    // (its voices sit behind one short lock), and pulling here rather than between frames means a
    // long frame on the main thread (a scene load, a save) never starves the music.
    static void SDLCALL fillAudio(void* self, Uint8* stream, int bytes) {
        Impl& impl = *static_cast<Impl*>(self);
        float* out = reinterpret_cast<float*>(stream);
        const int frames = bytes / int(2 * sizeof(float));
        impl.pull(out, frames);
        for (int i = 0; i < frames * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    void startAudio(int rate, AudioPull source) {
        if (audio) {
            SDL_CloseAudioDevice(audio); // returns once the callback can no longer run
            audio = 0;
        }
        sampleRate = rate;
        pull = std::move(source);
        audioDebt = 0;
        if (rate <= 0 || !pull)
            return;
        if (!audioInit) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                log::warning("audio: no sound system (", SDL_GetError(), "); the game plays silently");
                return;
            }
            audioInit = true;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kAudioBlockFrames;
        want.callback = &Impl::fillAudio;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device wants, so blocks are always ours.
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio) {
            log::warning("audio: no audio device (", SDL_GetError(), "); the game plays silently");
            return;
        }
        SDL_PauseAudioDevice(audio, 0);
    }

    void afterFrame(double seconds) {
        if (audio || !pull || sampleRate <= 0)
            return;
        // No device: pull in step with time without a buffer, so sounds still end when they would
        // have, and nothing is decoded for nobody.
        audioDebt += seconds * sampleRate;
        const int frames = int(audioDebt);
        audioDebt -= frames;
        if (frames <= 0)
            return;
        pull(nullptr, frames);
    }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}
SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::pollEvents(Runtime& runtime) {
    const bool open = impl_->poll(runtime);
    // Told after the events, so that a listener that opens a panel finds this poll's input done.
    std::vector<std::filesystem::path> dropped;
    dropped.swap(impl_->dropped);
    for (const auto& file : dropped)
        dropFile(file);
    return open;
}
bool SdlPlatform::setClipboardText(const std::string& text, std::string* error) {
    if (SDL_SetClipboardText(text.c_str()) == 0)
        return true;
    if (error)
        *error = SDL_GetError();
    return false;
}
std::optional<std::string> SdlPlatform::clipboardText() {
    if (!SDL_HasClipboardText())
        return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::nullopt;
    std::string copy(text);
    SDL_free(text);
    return copy;
}
double SdlPlatform::nextFrameSeconds() {
    return impl_->nextFrameSeconds();
}
void SdlPlatform::present(const render::DrawList& frame) {
    impl_->present(frame);
}
bool SdlPlatform::screenshot(const std::filesystem::path& file, std::string* error) {
    return impl_->screenshot(file, error);
}
Vec2 SdlPlatform::screenSize() const {
    return {float(impl_->drawableW), float(impl_->drawableH)};
}
void SdlPlatform::startAudio(int sampleRate, AudioPull pull) {
    impl_->startAudio(sampleRate, std::move(pull));
}
void SdlPlatform::afterFrame(double seconds) {
    impl_->afterFrame(seconds);
}
int SdlPlatform::drawCalls() const {
    return impl_->renderer->lastFrame().drawCalls;
}
int SdlPlatform::quadsDrawn() const {
    return impl_->renderer->lastFrame().quads;
}
int SdlPlatform::atlasPages() const {
    return impl_->renderer->lastFrame().atlasPages;
}
gl::Renderer& SdlPlatform::renderer() {
    return *impl_->renderer;
}
bool SdlPlatform::fullscreen() const {
    return impl_->fullscreen;
}
float SdlPlatform::pixelsPerPoint() const {
    return impl_->pixelsPerPoint();
}
bool SdlPlatform::resize(Vec2 pixels, std::string* error) {
    return impl_->resize(pixels, error);
}
Vec2 SdlPlatform::windowedSize() const {
    if (impl_->fullscreen && impl_->windowedW > 0)
        return {float(impl_->windowedW), float(impl_->windowedH)};
    return {float(impl_->windowW), float(impl_->windowH)};
}
void SdlPlatform::setFullscreen(bool on) {
    impl_->setFullscreen(on);
}
bool SdlPlatform::audioDeviceOpen() const {
    return impl_->audio != 0;
}

bool SdlPlatform::setIcon(const render::Texture& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() < size_t(icon.width) * size_t(icon.height) * 4)
        return false;
    // The surface only borrows the pixels; SDL copies them into the window's icon.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height,
                                           32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
    return true;
}

int64_t SdlPlatform::localSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = std::min(local.tm_sec, 59); // a leap second reads as the one before it
    return d.toSeconds();
}

std::unique_ptr<Platform> createSdlPlatform(const SdlOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Platform> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    SdlPlatform::Impl& p = *platform->impl_;
    p.options = options;

    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL reads the window class from the environment only (else it takes the executable's name).
    if (!options.windowClass.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    // Without a Wayland session Wayland's probe only prints a complaint; leave it out.
    if (!options.videoDriver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    else if (envOrEmpty("SDL_VIDEODRIVER").empty() && envOrEmpty("WAYLAND_DISPLAY").empty() &&
             envOrEmpty("XDG_RUNTIME_DIR").empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen,dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(noDisplayMessage());
    p.videoInit = true;
    if (invisibleDriver(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("no visible video driver");
        return fail(noDisplayMessage());
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // GL ES through EGL on X11 too: the library the renderer is linked with. Opening the window
    // loads it, so either step can be the one that fails for want of a driver.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    const char* driverHint = "): install Mesa's drivers (libgl1-mesa-dri, libegl1) for software rendering";
    p.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!p.window)
        return fail(std::string("cannot open a window with OpenGL ES 2 (") + SDL_GetError() + driverHint);
    p.context = SDL_GL_CreateContext(p.window);
    if (!p.context)
        return fail(std::string("no OpenGL ES 2 context (") + SDL_GetError() + driverHint);
    SDL_SetWindowMinimumSize(p.window, 320, 180);
    p.fullscreen = options.fullscreen;
    p.windowedW = std::max(options.width, 64);
    p.windowedH = std::max(options.height, 64);

    SDL_GL_MakeCurrent(p.window, p.context);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(p.window), &mode) == 0 && mode.refresh_rate > 0)
        p.refreshSeconds = 1.0 / mode.refresh_rate;
    if (!options.hostPacesFrames) {
        const int interval = options.vsync && !options.unpaced ? 1 : 0;
        p.vsyncOn = SDL_GL_SetSwapInterval(interval) == 0 && interval == 1;
    }

    p.renderer = std::make_unique<gl::Renderer>();
    std::string why;
    if (!p.renderer->init(&why))
        return fail("OpenGL ES 2 renderer: " + why);
    p.updateSize();

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("window (", SDL_GetCurrentVideoDriver(), "): ", p.drawableW, "x", p.drawableH, " pixels, ",
              version ? version : "?", " on ", device ? device : "?", p.vsyncOn ? ", vsync" : "");
    return platform;
}

bool showStartProblem(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace nf
