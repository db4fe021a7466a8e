#pragma once
// The CPU half of drawing a frame: turns the frame's quads into the vertices and the draw calls
// (batches) an atlas-based renderer issues, without touching a graphics API. The renderer places
// the textures on its atlas pages first and tells the batcher where each one lies (AtlasView); the
// batcher then writes four vertices per quad in draw order and starts a batch only where the page,
// the clip rectangle, blending or the program has to change.
//
// With the fill shortcuts on (the default), it also spares the rasteriser pixels that change
// nothing, and gives every other pixel the same colour as drawing every quad whole would:
//   - a textured quad is cut down to the pixels of its texture that can show (trimmed), and one
//     that cannot show at all is dropped;
//   - what lies under opaque pixels drawn later is not drawn: the framebuffer is watched in tiles
//     of kTile pixels, a tile that a later quad covers with fully opaque pixels is left out of the
//     quads before it (which are cut into the rectangles of tiles that still show), and so is a
//     tile that a quad's texture leaves fully transparent;
//   - a large opaque quad is drawn without blending, and a run of quads with neither flash nor
//     grey by the plain program.
// A pixel is opaque for this only when nothing of the shader can make it less: texels of full
// alpha within the reach of filtering at the coarsest mipmap the GPU may pick, and a tint of full
// alpha (flash, grey and light change colour, never alpha).

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <vector>

namespace nf::render {

// How a list's coordinates become the framebuffer's clip space: x * scale + offset.
struct ListPass {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// What a band of a texture's rows holds: the columns [visible0, visible1) between which its pixels
// show (none when visible0 >= visible1), and [opaque0, opaque1) in which every pixel of every row of
// the band is fully opaque (none when opaque0 >= opaque1).
struct CoverageBand {
    int visible0 = 0, visible1 = 0, opaque0 = 0, opaque1 = 0;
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
    // Per kCoverageBandRows rows from the top; empty when only the box above is known.
    std::vector<CoverageBand> bands;
};

inline constexpr int kCoverageBandRows = 4;

// Fills `place`'s opaque flag, visible box and bands from a texture's RGBA pixels.
void surveyPixels(const uint8_t* rgba, int width, int height, AtlasPlace& place);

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

// A box of framebuffer pixels, from the bottom-left; empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
};

// One list of a frame and how its coordinates reach the framebuffer.
struct BatchList {
    const std::vector<Quad>* quads = nullptr;
    ListPass pass;
};

class QuadBatcher {
public:
    // ES 2 guarantees 16-bit indices only: at most this many quads a draw call.
    static constexpr int kMaxQuadsPerBatch = 65536 / 4;
    // The side of the tiles in which hidden and transparent pixels are found, framebuffer pixels.
    static constexpr int kTile = 4;

    // Batches a frame of `width` x `height` framebuffer pixels: its lists in drawing order (a list
    // never continues the previous list's batch). Quads whose texture has no place are skipped.
    // With a `region`, only what falls inside it is drawn, as if every quad were clipped to it: the
    // rest of the framebuffer keeps its pixels.
    void build(const std::vector<BatchList>& lists, int width, int height, bool fillShortcuts,
               const AtlasView& atlas, const PixelBox* region = nullptr);

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    // Where each list's batches end.
    const std::vector<std::size_t>& listEnds() const { return listEnds_; }
    // Framebuffer pixels the quads written cover (the pixels the rasteriser will fill).
    double pixelsFilled() const { return pixelsFilled_; }
    // Whether opaque pixels cover every pixel of the framebuffer, so it needs no clearing first.
    bool coversFramebuffer() const { return coversFramebuffer_; }

private:
    struct Shape {
        Vec2 corners[4];
        Vec2 uv[4];
    };
    // A quad as it will be drawn, before the hidden parts are found.
    struct Prepared {
        const Quad* quad;
        const AtlasPlace* place; // none for a solid quad
        int page;
        bool clip;
        int sx, sy, sw, sh;
        Shape shape;                     // trimmed
        double area;                     // of the trimmed shape, framebuffer pixels
        double filled;                   // of what of it lies on the framebuffer, when drawn whole
        bool blend;                      // drawn blended
        bool plain;                      // neither flash nor grey
        int firstPiece = 0, pieces = -1; // -1: drawn whole; else the rectangles in pieces_
    };
    struct Piece {
        float x0, y0, x1, y1; // framebuffer pixels
    };

    Vec2 toPixels(Vec2 d, const ListPass& pass) const;
    Vec2 toFramebuffer(Vec2 p, const ListPass& pass) const;
    struct Reach {
        float margin;
        bool steady;
    };
    Reach reachOf(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass, const Shape& s) const;
    bool trim(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass, Shape& s) const;
    bool prepare(const Quad& q, const ListPass& pass, const AtlasView& atlas, const PixelBox* region,
                 Prepared& out);
    // Tiles of the framebuffer, [x0, x1) by [y0, y1).
    struct TileSpan {
        int x0, x1, y0, y1;
    };
    // An upright quad's framebuffer edges and the texels at them: x0 and x1 at u0 and u1, y0 and
    // y3 at v0 and v3 (corners 0, 1 and 3); `margin` as in Reach.
    struct TexelMap {
        float x0, x1, y0, y3;
        float u0 = 0, u1 = 0, v0 = 0, v3 = 0, margin = 0;
        float texelV(float y) const { return v0 + (y - y0) * (v3 - v0) / (y3 - y0); }
        float screenX(float u) const { return x0 + (u - u0) * (x1 - x0) / (u1 - u0); }
    };
    // Framebuffer columns of a row of a quad: [show0, show1) may show, [opaque0, opaque1) opaque.
    struct RowSpans {
        float show0, show1, opaque0, opaque1;
    };
    static RowSpans rowSpans(const AtlasPlace* e, const TexelMap& map, float ya, float yb, const Piece& box,
                             bool opaqueTint);
    bool covered(int tx, int ty) const;
    void cover(int tx, int ty);
    void hide(Prepared& p, const ListPass& pass, const AtlasView& atlas);
    bool addRowPieces(int ty, const Piece& row, int show0, int show1);
    void keepPiecesWorthTheirCost(Prepared& p, const Piece& box);
    void emit(const Prepared& p, const ListPass& pass, const AtlasView& atlas, std::size_t firstBatch);
    void writeQuad(const Prepared& p, const Shape& shape, const AtlasPage& page, double area,
                   std::size_t firstBatch);
    void splitByProgram(std::size_t firstBatch);

    int width_ = 1, height_ = 1;
    bool fillShortcuts_ = true;
    std::vector<QuadVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<std::size_t> listEnds_;
    std::vector<uint8_t> quadPlain_; // per quad written: drawable by the plain program
    std::vector<double> quadArea_;   // per quad written: the pixels it covers
    double pixelsFilled_ = 0;
    bool coversFramebuffer_ = false;
    std::vector<Prepared> prepared_;
    std::vector<std::size_t> listStarts_; // into prepared_
    std::vector<Piece> pieces_;
    std::vector<std::size_t> open_, nextOpen_; // pieces that reached the last row looked at
    // Tiles covered by opaque pixels of the quads after the one being looked at: a bit per tile.
    int tilesX_ = 0, tilesY_ = 0, wordsPerRow_ = 0;
    std::vector<uint64_t> covered_;
};

} // namespace nf::render
