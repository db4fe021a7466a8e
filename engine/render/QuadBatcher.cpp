#include "engine/render/QuadBatcher.h"

#include <algorithm>
#include <cmath>

namespace nf::render {

namespace {

// The share of the framebuffer a shortcut must cover to be worth a draw call of its own: an opaque
// quad drawn without blending (a background), or a run of quads without flash or grey drawn by the
// plain program. Smaller ones stay in the batch around them, which draws them just the same.
constexpr double kWorthADrawCall = 1.0 / 16.0;
// A quad is cut into the rectangles of it that show only where each rectangle past the first spares
// the rasteriser this many pixels: a quad of its own costs it about as much as that (llvmpipe).
constexpr double kPixelsPerPiece = 256;

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// An upright rectangle (no turn, no shear), corners in the quad order.
bool upright(const Vec2* c) {
    const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
    return du.y == 0 && dv.x == 0 && c[2].x == c[1].x && c[2].y == c[3].y;
}

// Texture coordinates along the rectangle's edges, u with the first edge and v with the second.
bool alignedTexture(const Vec2* uv) {
    return uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[3].x && uv[1].x == uv[2].x;
}

} // namespace

void surveyPixels(const uint8_t* rgba, int width, int height, AtlasPlace& e) {
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    bool opaque = true;
    e.bands.assign(std::size_t((height + kCoverageBandRows - 1) / kCoverageBandRows),
                   CoverageBand{width, 0, 0, width});
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + std::size_t(y) * std::size_t(width) * 4;
        int first = -1, last = -1;
        int run = 0, bestStart = 0, bestLength = 0; // the longest run of fully opaque pixels
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[std::size_t(x) * 4 + 3];
            if (a != 255) {
                opaque = false;
                run = 0;
            } else if (++run > bestLength) {
                bestLength = run;
                bestStart = x + 1 - run;
            }
            if (a != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        CoverageBand& band = e.bands[std::size_t(y / kCoverageBandRows)];
        band.opaque0 = std::max(band.opaque0, bestStart);
        band.opaque1 = std::min(band.opaque1, bestStart + bestLength);
        if (first >= 0) {
            band.visible0 = std::min(band.visible0, first);
            band.visible1 = std::max(band.visible1, last + 1);
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    for (CoverageBand& band : e.bands) {
        if (band.visible0 >= band.visible1)
            band.visible0 = band.visible1 = 0;
        if (band.opaque0 >= band.opaque1)
            band.opaque0 = band.opaque1 = 0;
    }
    e.opaque = opaque;
    if (x0 >= x1) {
        e.visX0 = e.visY0 = e.visX1 = e.visY1 = 0;
        return;
    }
    e.visX0 = x0, e.visY0 = y0, e.visX1 = x1, e.visY1 = y1;
}

// A vector of the list's space in framebuffer pixels.
Vec2 QuadBatcher::toPixels(Vec2 d, const ListPass& pass) const {
    return {d.x * pass.scaleX * 0.5f * float(width_), d.y * pass.scaleY * 0.5f * float(height_)};
}

// A point of the list's space in framebuffer pixels from the bottom-left.
Vec2 QuadBatcher::toFramebuffer(Vec2 p, const ListPass& pass) const {
    return {(p.x * pass.scaleX + pass.offsetX + 1) * 0.5f * float(width_),
            (p.y * pass.scaleY + pass.offsetY + 1) * 0.5f * float(height_)};
}

// What drawing a quad of this texture at this size samples. `margin`: how far from a texel, in the
// texture's own pixels, it may still sample it — bilinear filtering on the coarsest mipmap the GPU
// may pick at the quad's size. LINEAR_MIPMAP_NEAREST with the shader's bias of -0.51 picks level
// round(log2(rho) - 0.51); one level coarser still is allowed for, as drivers approximate rho. At
// level L a texel averages 2^L texels and bilinear filtering reaches one texel of that level beyond
// the sample: 1.5 * 2^L page texels, and one more for rounding. Negative when the quad's size cannot
// be told. `steady`: whether the level stays the same when the quad's corners move by a rounding;
// a quad drawn within a few per cent of a half, a quarter, ... of its texture's size sits near where
// the level changes, and the level the GPU picks there may depend on the last bits of its corners.
QuadBatcher::Reach QuadBatcher::reachOf(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass,
                                        const Shape& s) const {
    const Vec2* c = s.corners;
    const Vec2* uv = s.uv;
    const float sw = float(e.sourceWidth), sh = float(e.sourceHeight);
    const float u0 = clamp01(uv[0].x) * sw, u1 = clamp01(uv[1].x) * sw; // texels along c0 -> c1
    const float v0 = clamp01(uv[0].y) * sh, v1 = clamp01(uv[3].y) * sh; // texels along c0 -> c3
    // Page texels a framebuffer pixel spans, the most along either edge.
    const auto length = [](Vec2 d) { return std::sqrt(d.x * d.x + d.y * d.y); };
    const float pxU = length(toPixels(c[1] - c[0], pass));
    const float pxV = length(toPixels(c[3] - c[0], pass));
    if (pxU <= 0 || pxV <= 0)
        return {-1, false};
    const float perSource = float(e.width) / sw; // page texels per texture pixel (1 unless shrunk)
    const float rho = std::max(std::abs(u1 - u0) * perSource / pxU, std::abs(v1 - v0) * perSource / pxV);
    int level = 0;
    if (!page.dedicated)
        for (float r = rho * 2; r >= 2 && level < 12; r *= 0.5f)
            ++level;
    const float octave = std::log2(std::max(rho, 1e-6f));
    const bool steady = page.dedicated || octave < 0.5f || std::abs(octave - std::round(octave)) > 0.05f;
    return {(1.5f * float(1 << level) + 1) / perSource, steady};
}

// Shrinks a textured quad to the part of its texture that can show, so the rasteriser does not
// fill pixels that blend to nothing. Only an upright rectangle with an axis-aligned texture
// rectangle (nearly every sprite and UI image) is trimmed: on a turned one, moving the corners moves
// where the rasteriser's interpolation rounds, and a pixel may come out a step different. It keeps
// the margin no pixel left out could have sampled a visible texel through (marginOf). False when
// nothing of the quad can show.
bool QuadBatcher::trim(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass, Shape& s) const {
    if (e.visX0 >= e.visX1)
        return false; // fully transparent: it draws nothing
    if (e.opaque)
        return true;
    const Vec2* c = s.corners;
    const Vec2* uv = s.uv;
    if (!alignedTexture(uv) || !upright(c))
        return true;
    const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
    const float sw = float(e.sourceWidth), sh = float(e.sourceHeight);
    const float u0 = clamp01(uv[0].x) * sw, u1 = clamp01(uv[1].x) * sw; // texels along c0 -> c1
    const float v0 = clamp01(uv[0].y) * sh, v1 = clamp01(uv[3].y) * sh; // texels along c0 -> c3
    if (u0 == u1 || v0 == v1)
        return true;
    const float margin = reachOf(e, page, pass, s).margin;
    if (margin < 0)
        return true;
    const float keepU0 = std::max(std::min(u0, u1), float(e.visX0) - margin);
    const float keepU1 = std::min(std::max(u0, u1), float(e.visX1) + margin);
    const float keepV0 = std::max(std::min(v0, v1), float(e.visY0) - margin);
    const float keepV1 = std::min(std::max(v0, v1), float(e.visY1) + margin);
    if (keepU0 >= keepU1 || keepV0 >= keepV1)
        return false;
    const bool uTrimmed = keepU0 > std::min(u0, u1) || keepU1 < std::max(u0, u1);
    const bool vTrimmed = keepV0 > std::min(v0, v1) || keepV1 < std::max(v0, v1);
    if (!uTrimmed && !vTrimmed)
        return true;
    // The kept rectangle's texel coordinates in the quad's own orientation (a flipped sprite
    // runs from high to low), and where they lie along its edges.
    const float nu0 = u0 < u1 ? keepU0 : keepU1, nu1 = u0 < u1 ? keepU1 : keepU0;
    const float nv0 = v0 < v1 ? keepV0 : keepV1, nv1 = v0 < v1 ? keepV1 : keepV0;
    const float s0 = uTrimmed ? (nu0 - u0) / (u1 - u0) : 0, s1 = uTrimmed ? (nu1 - u0) / (u1 - u0) : 1;
    const float t0 = vTrimmed ? (nv0 - v0) / (v1 - v0) : 0, t1 = vTrimmed ? (nv1 - v0) / (v1 - v0) : 1;
    const Vec2 origin = c[0];
    const auto at = [&](float a, float b) { return origin + du * a + dv * b; };
    s.corners[0] = at(s0, t0);
    s.corners[1] = at(s1, t0);
    s.corners[2] = at(s1, t1);
    s.corners[3] = at(s0, t1);
    const float tu0 = uTrimmed ? nu0 / sw : uv[0].x, tu1 = uTrimmed ? nu1 / sw : uv[1].x;
    const float tv0 = vTrimmed ? nv0 / sh : uv[0].y, tv1 = vTrimmed ? nv1 / sh : uv[3].y;
    s.uv[0] = {tu0, tv0};
    s.uv[1] = {tu1, tv0};
    s.uv[2] = {tu1, tv1};
    s.uv[3] = {tu0, tv1};
    return true;
}

// The quad as it will be drawn (clipped, trimmed); false when nothing of it can show.
bool QuadBatcher::prepare(const Quad& q, const ListPass& pass, const AtlasView& atlas, const PixelBox* region,
                          Prepared& p) {
    p = Prepared{};
    p.quad = &q;
    p.place = nullptr;
    p.page = -1;
    if (q.texture) {
        p.place = atlas.place(*q.texture);
        if (!p.place)
            return false; // not drawable (the renderer warned once)
        p.page = p.place->page;
    }
    p.clip = q.clip.enabled;
    p.sx = p.sy = p.sw = p.sh = 0;
    if (p.clip) {
        const Vec2 a = toFramebuffer({std::min(q.clip.x0, q.clip.x1), std::min(q.clip.y0, q.clip.y1)}, pass);
        const Vec2 b = toFramebuffer({std::max(q.clip.x0, q.clip.x1), std::max(q.clip.y0, q.clip.y1)}, pass);
        const float fw = float(width_), fh = float(height_);
        p.sx = int(std::lround(std::clamp(a.x, 0.0f, fw)));
        p.sy = int(std::lround(std::clamp(a.y, 0.0f, fh)));
        p.sw = int(std::lround(std::clamp(b.x, 0.0f, fw))) - p.sx;
        p.sh = int(std::lround(std::clamp(b.y, 0.0f, fh))) - p.sy;
    }
    if (region) {
        // Clipped to the region as well: the intersection of the two boxes.
        const int x0 = p.clip ? std::max(p.sx, region->x0) : region->x0;
        const int y0 = p.clip ? std::max(p.sy, region->y0) : region->y0;
        const int x1 = p.clip ? std::min(p.sx + p.sw, region->x1) : region->x1;
        const int y1 = p.clip ? std::min(p.sy + p.sh, region->y1) : region->y1;
        p.clip = true;
        p.sx = x0, p.sy = y0, p.sw = x1 - x0, p.sh = y1 - y0;
    }
    if (p.clip && (p.sw <= 0 || p.sh <= 0))
        return false; // clipped away entirely
    std::copy(std::begin(q.corners), std::end(q.corners), p.shape.corners);
    std::copy(std::begin(q.uv), std::end(q.uv), p.shape.uv);
    if (fillShortcuts_ && p.place && !trim(*p.place, atlas.page(p.page), pass, p.shape))
        return false; // nothing of it shows
    const Vec2 du = toPixels(p.shape.corners[1] - p.shape.corners[0], pass);
    const Vec2 dv = toPixels(p.shape.corners[3] - p.shape.corners[0], pass);
    p.area = p.filled = std::abs(double(du.x) * dv.y - double(du.y) * dv.x);
    p.plain = fillShortcuts_ && toByte(q.fillPhase) == 0 && !q.grey;
    p.blend = true;
    p.pieces = -1;
    return true;
}

namespace {

// Which columns of a texture, in its own pixels, rows `lo` to `hi` show (not fully transparent) and
// which they cover with fully opaque pixels; empty spans where none do.
struct RowColumns {
    int visible0 = 0, visible1 = 0, opaque0 = 0, opaque1 = 0;
};

RowColumns columnsOf(const AtlasPlace& e, float lo, float hi) {
    RowColumns c;
    if (e.bands.empty()) {
        if (hi > float(e.visY0) && lo < float(e.visY1))
            c.visible0 = e.visX0, c.visible1 = e.visX1;
        if (e.opaque)
            c.opaque0 = 0, c.opaque1 = e.sourceWidth;
    } else {
        const int b0 = std::max(0, int(std::floor(lo / float(kCoverageBandRows))));
        const int b1 = std::min(int(e.bands.size()), int(std::ceil(hi / float(kCoverageBandRows))));
        c.visible0 = e.sourceWidth, c.visible1 = 0, c.opaque0 = 0, c.opaque1 = b0 < b1 ? e.sourceWidth : 0;
        for (int b = b0; b < b1; ++b) {
            const CoverageBand& band = e.bands[std::size_t(b)];
            if (band.visible0 < band.visible1) {
                c.visible0 = std::min(c.visible0, band.visible0);
                c.visible1 = std::max(c.visible1, band.visible1);
            }
            c.opaque0 = std::max(c.opaque0, band.opaque0);
            c.opaque1 = std::min(c.opaque1, band.opaque1);
        }
    }
    // Beyond the texture's own pixels the filter may reach its neighbours: not opaque there.
    if (lo < 0 || hi > float(e.sourceHeight))
        c.opaque0 = c.opaque1 = 0;
    return c;
}

} // namespace

bool QuadBatcher::covered(int tx, int ty) const {
    return (covered_[std::size_t(ty * wordsPerRow_ + tx / 64)] >> (tx % 64)) & 1;
}

void QuadBatcher::cover(int tx, int ty) {
    covered_[std::size_t(ty * wordsPerRow_ + tx / 64)] |= uint64_t(1) << (tx % 64);
}

// The framebuffer columns rows `ya` to `yb` of the quad may show in (those its texture's columns
// there reach, within `box`) and those they cover with fully opaque pixels (none unless the tint is
// opaque). A solid quad shows everywhere.
QuadBatcher::RowSpans QuadBatcher::rowSpans(const AtlasPlace* e, const TexelMap& map, float ya, float yb,
                                            const Piece& box, bool opaqueTint) {
    RowSpans r{box.x0, box.x1, 0, 0};
    if (!e) {
        if (opaqueTint)
            r.opaque0 = box.x0, r.opaque1 = box.x1;
        return r;
    }
    const float va = map.texelV(ya), vb = map.texelV(yb);
    const RowColumns c = columnsOf(*e, std::min(va, vb) - map.margin, std::max(va, vb) + map.margin);
    if (c.visible0 >= c.visible1) {
        r.show0 = r.show1 = 0;
    } else {
        const float a = map.screenX(float(c.visible0) - map.margin);
        const float b = map.screenX(float(c.visible1) + map.margin);
        r.show0 = std::max(box.x0, std::min(a, b)), r.show1 = std::min(box.x1, std::max(a, b));
    }
    if (opaqueTint && float(c.opaque0) + map.margin < float(c.opaque1) - map.margin) {
        const float a = map.screenX(float(c.opaque0) + map.margin);
        const float b = map.screenX(float(c.opaque1) - map.margin);
        r.opaque0 = std::max(box.x0, std::min(a, b)), r.opaque1 = std::min(box.x1, std::max(a, b));
    }
    return r;
}

// Finds which tiles of the quad can change a pixel — not hidden under opaque pixels of the quads
// drawn after it (the tiles covered so far), not fully transparent in its texture — and cuts it
// into the rectangles of those tiles when that leaves any out; then adds the tiles its own opaque
// pixels cover. Quads are looked at from the last drawn to the first.
void QuadBatcher::hide(Prepared& p, const ListPass& pass, const AtlasView& atlas) {
    const Shape& s = p.shape;
    Vec2 corner[4];
    for (int i = 0; i < 4; ++i)
        corner[i] = toFramebuffer(s.corners[i], pass);
    Piece box{std::min({corner[0].x, corner[1].x, corner[2].x, corner[3].x}),
              std::min({corner[0].y, corner[1].y, corner[2].y, corner[3].y}),
              std::max({corner[0].x, corner[1].x, corner[2].x, corner[3].x}),
              std::max({corner[0].y, corner[1].y, corner[2].y, corner[3].y})};
    const Piece clip = p.clip ? Piece{float(p.sx), float(p.sy), float(p.sx + p.sw), float(p.sy + p.sh)}
                              : Piece{0, 0, float(width_), float(height_)};
    box = {std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1),
           std::min(box.y1, clip.y1)};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) {
        p.pieces = 0; // nothing of it is inside the framebuffer
        return;
    }
    const TileSpan tiles{
        int(std::floor(box.x0 / float(kTile))), std::min(tilesX_, int(std::ceil(box.x1 / float(kTile)))),
        int(std::floor(box.y0 / float(kTile))), std::min(tilesY_, int(std::ceil(box.y1 / float(kTile))))};

    const AtlasPlace* e = p.place;
    const bool shaped = upright(s.corners) && (!e || alignedTexture(s.uv));
    TexelMap map{corner[0].x, corner[1].x, corner[0].y, corner[3].y};
    bool mapped = shaped && map.x0 != map.x1 && map.y0 != map.y3, mayCut = true;
    if (mapped && e) {
        const float sw = float(e->sourceWidth), sh = float(e->sourceHeight);
        map.u0 = clamp01(s.uv[0].x) * sw, map.u1 = clamp01(s.uv[1].x) * sw;
        map.v0 = clamp01(s.uv[0].y) * sh, map.v3 = clamp01(s.uv[3].y) * sh;
        const Reach reach = reachOf(*e, atlas.page(e->page), pass, s);
        map.margin = reach.margin;
        mayCut = reach.steady;
        mapped = map.u0 != map.u1 && map.v0 != map.v3 && map.margin >= 0;
    }
    if (!mapped) {
        // A turned quad (or one that cannot be mapped) is drawn whole unless all of it is hidden.
        for (int ty = tiles.y0; ty < tiles.y1; ++ty)
            for (int tx = tiles.x0; tx < tiles.x1; ++tx)
                if (!covered(tx, ty))
                    return;
        p.pieces = 0;
        return;
    }
    const bool opaqueTint = toByte(p.quad->color.a) == 255;

    p.firstPiece = int(pieces_.size());
    open_.clear(); // the pieces that reached down to the row before
    bool removed = false;
    for (int ty = tiles.y0; ty < tiles.y1; ++ty) {
        const float ya = std::max(float(ty * kTile), box.y0),
                    yb = std::min(float(ty * kTile + kTile), box.y1);
        // The columns of this row of tiles that may show, and those it covers with opaque pixels.
        const RowSpans row = rowSpans(e, map, ya, yb, box, opaqueTint);
        const float showX0 = row.show0, showX1 = row.show1, opaqueX0 = row.opaque0, opaqueX1 = row.opaque1;
        // The tiles to draw: those the showing columns reach, less those hidden.
        const bool shows = showX0 < showX1;
        const int show0 = shows ? std::max(tiles.x0, int(std::floor(showX0 / float(kTile)))) : tiles.x1;
        const int show1 = shows ? std::min(tiles.x1, int(std::ceil(showX1 / float(kTile)))) : tiles.x1;
        removed = removed || show0 > tiles.x0 || show1 < tiles.x1;
        removed = addRowPieces(ty, {box.x0, ya, box.x1, yb}, show0, show1) || removed;
        // A tile is covered when every pixel centre of it lies on this quad's opaque pixels (the
        // rasteriser colours a pixel by its centre).
        const bool fullRow = box.y0 <= float(ty * kTile) + 0.5f &&
                             box.y1 > float(std::min(ty * kTile + kTile, height_)) - 0.5f;
        if (fullRow && opaqueX0 < opaqueX1)
            for (int tx = std::max(tiles.x0, int(std::ceil((opaqueX0 - 0.5f) / float(kTile)))); tx < tiles.x1;
                 ++tx) {
                if (float(std::min(tx * kTile + kTile, width_)) - 0.5f >= opaqueX1)
                    break;
                cover(tx, ty);
            }
    }
    // Every tile shows, or some do and cutting the quad could change its mipmap: drawn whole, as it is.
    if (!removed || (!mayCut && pieces_.size() > std::size_t(p.firstPiece))) {
        pieces_.resize(std::size_t(p.firstPiece));
        p.pieces = -1;
        p.filled = double(box.x1 - box.x0) * double(box.y1 - box.y0);
        return;
    }
    p.pieces = int(pieces_.size()) - p.firstPiece;
    keepPiecesWorthTheirCost(p, box);
}

// Adds the runs of tiles `show0` to `show1` of row `ty` that nothing hides as pieces, a piece of
// the same columns as one that reached the row before growing down to this row. `row`: the quad's
// box within the row. True when a hidden tile was left out.
bool QuadBatcher::addRowPieces(int ty, const Piece& row, int show0, int show1) {
    bool removed = false;
    nextOpen_.clear();
    for (int tx = show0; tx < show1;) {
        if (covered(tx, ty)) {
            removed = true;
            ++tx;
            continue;
        }
        int end = tx + 1;
        while (end < show1 && !covered(end, ty))
            ++end;
        const float x0 = std::max(float(tx * kTile), row.x0), x1 = std::min(float(end * kTile), row.x1);
        std::size_t piece = pieces_.size();
        for (std::size_t i : open_)
            if (pieces_[i].x0 == x0 && pieces_[i].x1 == x1)
                piece = i;
        if (piece == pieces_.size())
            pieces_.push_back({x0, row.y0, x1, row.y1});
        else
            pieces_[piece].y1 = row.y1;
        nextOpen_.push_back(piece);
        tx = end;
    }
    open_.swap(nextOpen_);
    return removed;
}

// Every piece costs the rasteriser a quad of its own: the quad is cut into all the rectangles of it
// that show only where that spares enough pixels for each; otherwise it keeps one, the box of those
// rectangles, or is drawn whole when that box is all of it (`box`: the quad on the framebuffer).
void QuadBatcher::keepPiecesWorthTheirCost(Prepared& p, const Piece& box) {
    if (p.pieces <= 1)
        return;
    Piece around = pieces_[std::size_t(p.firstPiece)];
    double drawn = 0;
    for (int i = p.firstPiece; i < p.firstPiece + p.pieces; ++i) {
        const Piece& r = pieces_[std::size_t(i)];
        around = {std::min(around.x0, r.x0), std::min(around.y0, r.y0), std::max(around.x1, r.x1),
                  std::max(around.y1, r.y1)};
        drawn += double(r.x1 - r.x0) * double(r.y1 - r.y0);
    }
    const double spared = double(around.x1 - around.x0) * double(around.y1 - around.y0) - drawn;
    if (spared >= kPixelsPerPiece * double(p.pieces - 1))
        return;
    pieces_.resize(std::size_t(p.firstPiece));
    if (around.x0 == box.x0 && around.y0 == box.y0 && around.x1 == box.x1 && around.y1 == box.y1) {
        p.pieces = -1;
        p.filled = double(box.x1 - box.x0) * double(box.y1 - box.y0);
        return;
    }
    pieces_.push_back(around);
    p.pieces = 1;
}

void QuadBatcher::build(const std::vector<BatchList>& lists, int width, int height, bool fillShortcuts,
                        const AtlasView& atlas, const PixelBox* region) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    fillShortcuts_ = fillShortcuts;
    vertices_.clear();
    batches_.clear();
    listEnds_.clear();
    quadPlain_.clear();
    quadArea_.clear();
    prepared_.clear();
    listStarts_.clear();
    pieces_.clear();
    pixelsFilled_ = 0;
    coversFramebuffer_ = false;
    for (const BatchList& list : lists) {
        listStarts_.push_back(prepared_.size());
        for (const Quad& q : *list.quads) {
            Prepared p;
            if (prepare(q, list.pass, atlas, region, p))
                prepared_.push_back(p);
        }
    }
    listStarts_.push_back(prepared_.size());

    if (fillShortcuts_) {
        const int T = kTile;
        tilesX_ = (width_ + T - 1) / T;
        tilesY_ = (height_ + T - 1) / T;
        wordsPerRow_ = (tilesX_ + 63) / 64;
        covered_.assign(std::size_t(wordsPerRow_) * std::size_t(tilesY_), 0);
        for (std::size_t l = lists.size(); l-- > 0;)
            for (std::size_t i = listStarts_[l + 1]; i-- > listStarts_[l];)
                hide(prepared_[i], lists[l].pass, atlas);
        coversFramebuffer_ = true;
        for (int ty = 0; ty < tilesY_; ++ty)
            for (int w = 0; w < wordsPerRow_; ++w) {
                const int bits = std::min(64, tilesX_ - w * 64);
                const uint64_t full = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
                coversFramebuffer_ =
                    coversFramebuffer_ && covered_[std::size_t(ty * wordsPerRow_ + w)] == full;
            }
    }

    for (std::size_t l = 0; l < lists.size(); ++l) {
        const std::size_t firstBatch = batches_.size(); // a list never continues the previous list's batch
        // Solid quads take whatever shared page the batch is on; at the start of the list, the page
        // of the first textured quad, so a leading solid quad does not open a batch of its own.
        int currentPage = -1;
        for (const Quad& q : *lists[l].quads) {
            const AtlasPlace* e = q.texture ? atlas.place(*q.texture) : nullptr;
            if (e && !atlas.page(e->page).dedicated) {
                currentPage = e->page;
                break;
            }
        }
        for (std::size_t i = listStarts_[l]; i < listStarts_[l + 1]; ++i) {
            Prepared& p = prepared_[i];
            if (p.pieces == 0)
                continue; // hidden, or off the framebuffer
            if (!p.place)
                p.page = currentPage >= 0 && !atlas.page(currentPage).dedicated ? currentPage
                                                                                : atlas.firstSharedPage();
            if (p.page < 0)
                continue; // a solid quad with no page to sample white from
            // Opaque pixels replace what is below them whether blended or not; only a large quad
            // is worth a draw call of its own, or one that continues an unblended batch.
            if (fillShortcuts_ && toByte(p.quad->color.a) == 255 && (!p.place || p.place->opaque)) {
                const bool continues = batches_.size() > firstBatch && !batches_.back().blend;
                p.blend = !(continues || p.area >= kWorthADrawCall * double(width_) * double(height_));
            }
            emit(p, lists[l].pass, atlas, firstBatch);
            currentPage = p.page;
        }
        splitByProgram(firstBatch);
        listEnds_.push_back(batches_.size());
    }
}

// Writes the quad whole, or the rectangles of it that show.
void QuadBatcher::emit(const Prepared& p, const ListPass& pass, const AtlasView& atlas,
                       std::size_t firstBatch) {
    const AtlasPage& page = atlas.page(p.page);
    if (p.pieces < 0) {
        writeQuad(p, p.shape, page, p.filled, firstBatch);
        return;
    }
    const Shape& s = p.shape;
    const Vec2 f0 = toFramebuffer(s.corners[0], pass), f1 = toFramebuffer(s.corners[1], pass),
               f3 = toFramebuffer(s.corners[3], pass);
    const Vec2 du = s.corners[1] - s.corners[0], dv = s.corners[3] - s.corners[0];
    const Vec2 duv = s.uv[1] - s.uv[0], dvv = s.uv[3] - s.uv[0];
    for (int i = p.firstPiece; i < p.firstPiece + p.pieces; ++i) {
        const Piece& r = pieces_[std::size_t(i)];
        // Where the rectangle's edges lie along the quad's own edges (in its orientation).
        float sA = (r.x0 - f0.x) / (f1.x - f0.x), sB = (r.x1 - f0.x) / (f1.x - f0.x);
        float tA = (r.y0 - f0.y) / (f3.y - f0.y), tB = (r.y1 - f0.y) / (f3.y - f0.y);
        if (sA > sB)
            std::swap(sA, sB);
        if (tA > tB)
            std::swap(tA, tB);
        Shape piece;
        const float ss[4] = {sA, sB, sB, sA}, ts[4] = {tA, tA, tB, tB};
        for (int c = 0; c < 4; ++c) {
            piece.corners[c] = s.corners[0] + du * ss[c] + dv * ts[c];
            piece.uv[c] = s.uv[0] + duv * ss[c] + dvv * ts[c];
        }
        writeQuad(p, piece, page, double(r.x1 - r.x0) * double(r.y1 - r.y0), firstBatch);
    }
}

void QuadBatcher::writeQuad(const Prepared& p, const Shape& shape, const AtlasPage& page, double area,
                            std::size_t firstBatch) {
    const bool sameState = batches_.size() > firstBatch && batches_.back().page == p.page &&
                           batches_.back().clip == p.clip && batches_.back().blend == p.blend &&
                           (!p.clip || (batches_.back().sx == p.sx && batches_.back().sy == p.sy &&
                                        batches_.back().sw == p.sw && batches_.back().sh == p.sh));
    if (!sameState || batches_.back().quads >= kMaxQuadsPerBatch)
        batches_.push_back(
            {p.page, int(vertices_.size() / 4), 0, p.clip, p.sx, p.sy, p.sw, p.sh, p.blend, false});
    const Quad& q = *p.quad;
    pixelsFilled_ += area;
    quadPlain_.push_back(p.plain);
    quadArea_.push_back(area);

    const AtlasPlace* e = p.place;
    const float invW = 1.0f / float(page.width);
    const float invH = 1.0f / float(page.height);
    QuadVertex v{};
    v.color[0] = toByte(q.color.r);
    v.color[1] = toByte(q.color.g);
    v.color[2] = toByte(q.color.b);
    v.color[3] = toByte(q.color.a);
    v.fill[0] = toByte(q.fillColor.r);
    v.fill[1] = toByte(q.fillColor.g);
    v.fill[2] = toByte(q.fillColor.b);
    v.fill[3] = toByte(q.fillPhase);
    v.grey = q.grey ? 1.0f : 0.0f;
    for (int c = 0; c < 4; ++c) {
        v.x = shape.corners[c].x;
        v.y = shape.corners[c].y;
        if (e) {
            v.u = (float(e->x) + clamp01(shape.uv[c].x) * float(e->width)) * invW;
            v.v = (float(e->y) + clamp01(shape.uv[c].y) * float(e->height)) * invH;
        } else {
            v.u = page.whiteX * invW;
            v.v = page.whiteY * invH;
        }
        vertices_.push_back(v);
    }
    ++batches_.back().quads;
}

// Splits the batches from `firstBatch` on by program: a batch without flash or grey is drawn plain,
// and so is a run of such quads inside one when it covers enough to be worth a draw call.
void QuadBatcher::splitByProgram(std::size_t firstBatch) {
    const double worth = kWorthADrawCall * double(width_) * double(height_);
    std::vector<Batch> split(batches_.begin(), batches_.begin() + std::ptrdiff_t(firstBatch));
    for (std::size_t i = firstBatch; i < batches_.size(); ++i) {
        const Batch b = batches_[i];
        const int end = b.firstQuad + b.quads;
        const auto plainAt = [&](int q) { return quadPlain_[std::size_t(q)] != 0; };
        int start = b.firstQuad; // of the full segment being gathered
        for (int q = b.firstQuad; q < end;) {
            if (!plainAt(q)) {
                ++q;
                continue;
            }
            int runEnd = q;
            double area = 0;
            for (; runEnd < end && plainAt(runEnd); ++runEnd)
                area += quadArea_[std::size_t(runEnd)];
            const bool wholeBatch = q == b.firstQuad && runEnd == end;
            if (wholeBatch || area >= worth) {
                if (q > start)
                    split.push_back(
                        {b.page, start, q - start, b.clip, b.sx, b.sy, b.sw, b.sh, b.blend, false});
                split.push_back({b.page, q, runEnd - q, b.clip, b.sx, b.sy, b.sw, b.sh, b.blend, true});
                start = runEnd;
            }
            q = runEnd;
        }
        if (end > start)
            split.push_back({b.page, start, end - start, b.clip, b.sx, b.sy, b.sw, b.sh, b.blend, false});
    }
    batches_ = std::move(split);
}

} // namespace nf::render
