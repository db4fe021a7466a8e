#pragma once
// The narrow interface through which the engine meets the operating system: a window (or none),
// its events, the frame clock, the local wall clock, drawing a frame, screenshots and the audio
// output. A backend is one folder under engine/platform/ (headless/, sdl/, later web/).

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace nf {

class Runtime;

// The largest side a screen may be given (resize): what GL ES drawables reach on desktops.
constexpr float kMaxScreenSide = 16384;

class Platform {
public:
    // Fills `frames` stereo frames (interleaved left/right floats in -1..1). A platform that plays
    // nothing (headless) passes no buffer: the sounds then only move on by `frames`.
    using AudioPull = std::function<void(float* interleaved, int frames)>;

    virtual ~Platform() = default;

    virtual bool hasWindow() const = 0;
    virtual std::string name() const = 0;
    // Moves window and input events into the runtime (its input queue, focus and pause, screen
    // size). Returns false once the player has closed the window.
    virtual bool pollEvents(Runtime& runtime) = 0;
    // Unscaled seconds the next frame advances by: a fixed 1/60 headless, measured in a window.
    virtual double nextFrameSeconds() = 0;
    // Draws a frame (a window waits for the display here when the frame rate asks for it).
    virtual void present(const render::DrawList& frame) = 0;
    // False where present() shows nothing (headless): the frame then builds no quads at all.
    virtual bool presents() const { return true; }
    virtual bool screenshot(const std::filesystem::path& file, std::string* error) = 0;
    // Local wall-clock seconds since 1970 (zone-less local time).
    virtual int64_t localSeconds() = 0;
    // The drawable's size in pixels, how many of them make one point (a CSS pixel, a logical pixel
    // of the desktop) and the safe area's insets in pixels; pollEvents hands all three to the
    // runtime before each frame.
    virtual Vec2 screenSize() const = 0;
    virtual float pixelsPerPoint() const { return 1; }
    virtual ScreenInsets safeArea() const { return {}; }
    // Gives the drawable this size in pixels, as a player resizing the window or turning a phone
    // does; the runtime hears of it at the next frame. False with `error` where the platform
    // cannot (in a page the browser decides the size).
    virtual bool resize(Vec2 pixels, std::string* error) = 0;
    // Full screen, where there is a window to make so.
    virtual bool fullscreen() const { return false; }
    virtual void setFullscreen(bool on) { (void)on; }
    // Starts pulling audio at `sampleRate` from `pull`; a headless platform pulls without a buffer.
    // A windowed platform may call `pull` on its own audio thread, so what it reads must be safe
    // to read from there.
    virtual void startAudio(int sampleRate, AudioPull pull) = 0;
    // Called once per frame after the runtime stepped, with the unscaled seconds it covered.
    virtual void afterFrame(double seconds) { (void)seconds; }

    // The clipboard's text. A platform without a system clipboard (headless) keeps the text for
    // this run, so that a script can copy and paste as a player would.
    virtual bool setClipboardText(const std::string& text, std::string* error) {
        (void)error;
        clipboard_ = text;
        return true;
    }
    virtual std::optional<std::string> clipboardText() { return clipboard_; }

    // A file the player dropped on the window goes to the listener, from pollEvents (on the
    // game's thread, between frames). dropFile does what a drop does (the driver's drop-file).
    using FileDropListener = std::function<void(const std::filesystem::path& file)>;
    void setFileDropListener(FileDropListener listener) { fileDropListener_ = std::move(listener); }
    void dropFile(const std::filesystem::path& file) {
        if (fileDropListener_)
            fileDropListener_(file);
    }

private:
    std::optional<std::string> clipboard_;
    FileDropListener fileDropListener_;
};

} // namespace nf
