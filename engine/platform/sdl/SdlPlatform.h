#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 2 context, its mouse, touch and key
// events, the SDL audio device and screenshots of the last frame. Nothing of SDL or GL shows in this
// header, so the app and the game never depend on either.
//
// Pointer positions and the screen size are in drawable pixels (on a high-DPI screen the drawable
// is larger than the window's logical size), with the origin at the bottom-left, so a screenshot's
// pixel and the pointer's position are the same point.

#include "engine/platform/Platform.h"

#include <memory>
#include <string>

namespace nf::gl {
class Renderer;
}

namespace nf {

struct SdlOptions {
    std::string title = "Nightfold";
    int width = 1280, height = 720; // logical window size
    bool fullscreen = false;
    // Waits for the display at every present; without it (or when the driver cannot) frames are
    // paced to the runtime's target frame rate, or 60 a second when it has none.
    bool vsync = true;
    // For benchmarks: never wait, neither for the display nor for a frame rate.
    bool unpaced = false;
    // The host calls each frame when the display wants one (a browser's animation frames): never
    // wait in present and leave the swap interval to the host.
    bool hostPacesFrames = false;
    // SDL's video driver by name ("emscripten" in a browser); empty picks a visible one.
    std::string videoDriver;
    // The window's class (X11's WM_CLASS, Wayland's app id), which the desktop matches to the
    // game's menu entry (its StartupWMClass). SDL_VIDEO_X11_WMCLASS in the environment wins.
    std::string windowClass = "nightfold";
};

class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override;

    bool hasWindow() const override { return true; }
    std::string name() const override { return "sdl"; }
    bool pollEvents(Runtime& runtime) override;
    double nextFrameSeconds() override;
    void present(const render::DrawList& frame) override;
    bool screenshot(const std::filesystem::path& file, std::string* error) override;
    int64_t localSeconds() override;
    Vec2 screenSize() const override;
    float pixelsPerPoint() const override;
    bool resize(Vec2 pixels, std::string* error) override;
    void startAudio(int sampleRate, AudioPull pull) override;
    void afterFrame(double seconds) override;
    bool setClipboardText(const std::string& text, std::string* error) override;
    std::optional<std::string> clipboardText() override;

    // Draw calls the last presented frame took.
    int drawCalls() const;
    // Quads drawn by the last presented frame.
    int quadsDrawn() const;
    // GL textures the renderer's atlas held in the last presented frame.
    int atlasPages() const;
    // The frame renderer itself, for its statistics and switches (tests and benchmarks).
    gl::Renderer& renderer();
    bool fullscreen() const override;
    void setFullscreen(bool on) override;
    // The window's size in logical units when not full screen (what to remember between runs).
    Vec2 windowedSize() const;
    // True once an audio device is playing what startAudio pulls.
    bool audioDeviceOpen() const;
    // The picture the desktop shows for the window (task bar, title bar). False for a texture that
    // does not hold its pixels.
    bool setIcon(const render::Texture& icon);

private:
    friend std::unique_ptr<Platform> createSdlPlatform(const SdlOptions&, std::string*);
    SdlPlatform();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens the window. None when no display or no GL ES 2 context can be had, with `error` saying what
// to do about it.
std::unique_ptr<Platform> createSdlPlatform(const SdlOptions& options, std::string* error);

// Tells a player who started the game from a desktop (no terminal to read) why it cannot start: a
// message box with `text`, waiting for its button. False when no box can be shown.
bool showStartProblem(const std::string& title, const std::string& text);

} // namespace nf
