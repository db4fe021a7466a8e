#pragma once
// The OpenGL ES 2 renderer of a frame's DrawList, shared by every windowed backend (the SDL desktop
// build now, the browser build later). It owns the GL objects it makes and needs the backend's
// context to be current whenever it is called.
//
// Textures are packed into a few large atlas pages, each with a white patch for solid quads, so a
// frame's world list and its UI list usually cost one draw call each; a draw call more is spent only
// where the clip rectangle or the atlas page changes. No GL type appears here: the backend's headers
// stay the only place that includes GL.

#include "engine/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nf::gl {

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;           // quads drawn (skipped ones, with a texture that is not valid, excluded)
    int textureUploads = 0;  // textures (re)uploaded this frame: new ones and those whose version moved
    int atlasPages = 0;      // GL textures the atlas holds (shared pages and dedicated ones)
    double pixelsFilled = 0; // framebuffer pixels the drawn quads cover, after trimming
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the buffers. Needs a current context; false with a reason when
    // the driver refuses.
    bool init(std::string* error);
    // Clears the framebuffer of `width` x `height` pixels and draws the frame: the world list through
    // the view, lit by the global light, then the UI list over it with the canvas mapped onto the
    // whole framebuffer.
    void render(const render::DrawList& frame, int width, int height);
    const FrameStats& lastFrame() const;
    // Trimming quads to their visible pixels and drawing large opaque ones unblended (on by
    // default). Off draws every quad whole and blended: the reference the shortcuts must match.
    void setFillShortcuts(bool on);
    // Whether the framebuffer keeps its pixels from one frame to the next (a page's canvas whose
    // context preserves its drawing buffer): then a frame draws again only the box its changes
    // cover (render::FrameDamage). Off by default: after a swap a window's buffer is undefined.
    void setFramebufferKept(bool kept);
    // The framebuffer as RGBA8 rows from the top, alpha forced opaque (what a screenshot shows).
    std::vector<uint8_t> readPixels(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nf::gl
