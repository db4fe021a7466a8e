#pragma once
// The CPU half of drawing a frame: turns the frame's quads into the vertices and the draw calls
// (batches) an atlas-based renderer issues, without touching a graphics API. The renderer places
// the textures on its atlas pages first and tells the batcher where each one lies (AtlasView); the
// batcher then writes four vertices per quad in draw order and starts a batch only where the page,
// the clip rectangle, blending or the program has to change.
//
// With the fill shortcuts on (the default), it also spares the rasteriser pixels that change
// nothing: a textured quad is cut down to the pixels of its texture that can show (trimmed), a
// quad that cannot show at all is dropped, a large opaque quad is drawn without blending, and a
// run of quads with neither flash nor grey is drawn by the plain program.

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <vector>

namespace nf::render {

// How a list's coordinates become the framebuffer's clip space: x * scale + offset.
struct ListPass {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// Where a resident texture lies on the atlas, and what its pixels hold.
struct AtlasPlace {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0; // its texels inside the page (padding around them)
    int sourceWidth = 0, sourceHeight = 0;   // its size in memory (larger when packed shrunk)
    bool opaque = false;                     // every pixel fully opaque
    // The box of the pixels that are not fully transparent, in the texture's own pixels; empty
    // (visX0 >= visX1) when none are.
    int visX0 = 0, visY0 = 0, visX1 = 0, visY1 = 0;
};

struct AtlasPage {
    int width = 0, height = 0;
    bool dedicated = false; // one texture's own page: no mipmaps, and no white patch
    // The middle of the white patch solid quads sample, in page texels (shared pages).
    float whiteX = 0, whiteY = 0;
};

// What the batcher asks of the renderer's atlas.
class AtlasView {
public:
    virtual ~AtlasView() = default;
    // Where the texture lies; none for one that cannot be drawn (its quads are skipped).
    virtual const AtlasPlace* place(const Texture& texture) const = 0;
    virtual const AtlasPage& page(int index) const = 0;
    // A shared page for solid quads that have no textured neighbour to take one from; -1 when
    // there is none (the renderer makes one before batching a list with solid quads).
    virtual int firstSharedPage() const = 0;
};

struct QuadVertex {
    float x, y, u, v;
    uint8_t color[4];
    uint8_t fill[4]; // the flash colour, its phase in alpha
    float grey;
};

struct Batch {
    int page = 0;
    int firstQuad = 0, quads = 0;
    bool clip = false;
    int sx = 0, sy = 0, sw = 0, sh = 0; // the scissor box, framebuffer pixels from the bottom-left
    bool blend = true;
    bool plain = false; // no quad of it flashes or is grey: the cheaper program draws it
};

class QuadBatcher {
public:
    // ES 2 guarantees 16-bit indices only: at most this many quads a draw call.
    static constexpr int kMaxQuadsPerBatch = 65536 / 4;

    // Starts a frame of `width` x `height` framebuffer pixels.
    void begin(int width, int height, bool fillShortcuts);
    // Appends a list's quads (never continuing the previous list's batch). Quads whose texture
    // has no place are skipped.
    void add(const std::vector<Quad>& quads, const ListPass& pass, const AtlasView& atlas);

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    // Framebuffer pixels the quads written so far cover, after trimming.
    double pixelsFilled() const { return pixelsFilled_; }

private:
    struct Shape {
        Vec2 corners[4];
        Vec2 uv[4];
    };
    Vec2 toPixels(Vec2 d, const ListPass& pass) const;
    bool trim(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass, Shape& s) const;
    void splitByProgram(std::size_t firstBatch);

    int width_ = 1, height_ = 1;
    bool fillShortcuts_ = true;
    std::vector<QuadVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<uint8_t> quadPlain_; // per quad written: drawable by the plain program
    std::vector<double> quadArea_;   // per quad written: the pixels it covers
    double pixelsFilled_ = 0;
};

} // namespace nf::render
