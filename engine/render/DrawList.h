#pragma once
// What a frame draws, independent of any graphics API. Engine systems fill a DrawList each frame
// (sprite renderers into `world`, the UI toolkit into `ui`); the platform's renderer turns it into
// draw calls, and the headless platform ignores it. Quads come in draw order: the world list is
// sorted by sorting order, then depth (z, larger first, so nearer things are drawn last), then
// creation order; the UI list is already in canvas order.

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nf::render {

// Pixels (RGBA8, rows from the top). `version` changes whenever the pixels do, so a renderer knows
// when to upload again (a glyph atlas grows as text appears).
//
// A texture with a `source` (a picture of the content package) does not keep its pixels: a renderer
// has them decoded for each upload (`pixels`), straight into a buffer of their own that goes with
// the upload. Its width and height are known without them. A texture without a source (a glyph
// atlas, one made in code) keeps its pixels in `rgba`.
struct Texture {
    // Width × height RGBA pixels for one use: the texture's own (`rgba`), or decoded from its source
    // into `held`, which frees them when it goes.
    struct Pixels {
        uint8_t* data = nullptr;
        std::unique_ptr<uint8_t, void (*)(void*)> held{nullptr, [](void*) {}};
        bool own() const { return held.get() != nullptr; } // decoded for this use: free to change
    };

    uint64_t id = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;
    std::string name;
    // Decodes width × height pixels into `out.held` (and points `out.data` at them); false with
    // `error` set when they cannot be had.
    std::function<bool(Pixels& out, std::string& error)> source;

    bool hasPixels() const {
        return width > 0 && height > 0 && rgba.size() >= size_t(width) * size_t(height) * 4;
    }
    // The pixels for one use: `rgba` when the texture keeps them, else decoded from the source. False
    // (with `error` set) when there are none; a source that failed once is forgotten, so it is not
    // decoded again.
    bool pixels(Pixels& out, std::string* error = nullptr);
    // Makes `rgba` hold the pixels, from the source when there are none (for a check that wants
    // them all). False as `pixels` is.
    bool loadPixels(std::string* error = nullptr);
    // Frees the pixels of a texture whose source can give them again; others keep theirs.
    void dropPixels();

    static uint64_t nextId();
};

// A rectangle of a texture with its pivot and scale. `border` (left, bottom, right, top, in texture
// pixels) marks the stretchable middle of a sliced sprite (panel frames).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    float x = 0, y = 0, width = 0, height = 0; // in texture pixels, origin at the texture's top-left
    Vec2 pivot{0.5f, 0.5f};                    // 0..1 of the rectangle, from its bottom-left
    float pixelsPerUnit = 100;
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

struct ClipRect {
    bool enabled = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // in the quad's space
};

struct Quad {
    std::shared_ptr<Texture> texture; // none: a solid colour
    // Corners in the list's space (world units, or canvas pixels with y up for the UI):
    // bottom-left, bottom-right, top-right, top-left.
    Vec2 corners[4];
    // Texture coordinates 0..1 (origin top-left) of the same corners.
    Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Color color;         // multiplies the texture
    float fillPhase = 0; // 0..1 blend toward fillColor (the hit flash)
    Color fillColor{1, 1, 1, 1};
    bool grey = false; // drawn through the grey material (disabled buttons)
    ClipRect clip;
};

struct View {
    Vec2 center{0, 0};
    float orthographicSize = 5; // half the visible height in world units
    float aspect = 16.0f / 9.0f;
};

struct DrawList {
    View view;
    Color clearColor{0.45f, 0.72f, 0.35f, 1};
    // The global 2D light: the world list is multiplied by this colour times intensity; the UI is not.
    float lightIntensity = 1;
    Color lightColor{1, 1, 1, 1};
    std::vector<Quad> world;
    std::vector<Quad> ui;
    // The canvas size the UI list is laid out in (pixels), mapped onto the whole window.
    Vec2 canvasSize{1920, 1080};

    void clear() {
        world.clear();
        ui.clear();
    }
};

} // namespace nf::render
