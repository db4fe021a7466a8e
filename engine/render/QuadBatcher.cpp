#include "engine/render/QuadBatcher.h"

#include <algorithm>
#include <cmath>

namespace nf::render {

namespace {

// The share of the framebuffer a shortcut must cover to be worth a draw call of its own: an opaque
// quad drawn without blending (a background), or a run of quads without flash or grey drawn by the
// plain program. Smaller ones stay in the batch around them, which draws them just the same.
constexpr double kWorthADrawCall = 1.0 / 16.0;

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

} // namespace

void QuadBatcher::begin(int width, int height, bool fillShortcuts) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    fillShortcuts_ = fillShortcuts;
    vertices_.clear();
    batches_.clear();
    quadPlain_.clear();
    quadArea_.clear();
    pixelsFilled_ = 0;
}

// A vector of the list's space in framebuffer pixels.
Vec2 QuadBatcher::toPixels(Vec2 d, const ListPass& pass) const {
    return {d.x * pass.scaleX * 0.5f * float(width_), d.y * pass.scaleY * 0.5f * float(height_)};
}

// Shrinks a textured quad to the part of its texture that can show, so the rasteriser does not
// fill pixels that blend to nothing. Only an upright rectangle with an axis-aligned texture
// rectangle (nearly every sprite and UI image) is trimmed; it keeps a margin wide enough that no
// pixel left out could have sampled a visible texel, through bilinear filtering on the coarsest
// mipmap the GPU may pick at this size. False when nothing of the quad can show.
bool QuadBatcher::trim(const AtlasPlace& e, const AtlasPage& page, const ListPass& pass, Shape& s) const {
    if (e.visX0 >= e.visX1)
        return false; // fully transparent: it draws nothing
    if (e.opaque)
        return true;
    const Vec2* c = s.corners;
    const Vec2* uv = s.uv;
    if (uv[0].y != uv[1].y || uv[2].y != uv[3].y || uv[0].x != uv[3].x || uv[1].x != uv[2].x)
        return true;
    // Upright rectangles only: on a turned one, moving the corners moves where the rasteriser's
    // interpolation rounds, and a pixel may come out a step different.
    const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
    if (du.y != 0 || dv.x != 0 || c[2].x != c[1].x || c[2].y != c[3].y)
        return true;
    const float sw = float(e.sourceWidth), sh = float(e.sourceHeight);
    const float u0 = clamp01(uv[0].x) * sw, u1 = clamp01(uv[1].x) * sw; // texels along c0 -> c1
    const float v0 = clamp01(uv[0].y) * sh, v1 = clamp01(uv[3].y) * sh; // texels along c0 -> c3
    if (u0 == u1 || v0 == v1)
        return true;
    // Page texels a framebuffer pixel spans, the most along either edge.
    const auto length = [](Vec2 d) { return std::sqrt(d.x * d.x + d.y * d.y); };
    const float pxU = length(toPixels(du, pass));
    const float pxV = length(toPixels(dv, pass));
    if (pxU <= 0 || pxV <= 0)
        return true;
    const float perSource = float(e.width) / sw; // page texels per texture pixel (1 unless shrunk)
    const float rho = std::max(std::abs(u1 - u0) * perSource / pxU, std::abs(v1 - v0) * perSource / pxV);
    // LINEAR_MIPMAP_NEAREST with the shader's bias of -0.5 picks level floor(log2(rho)); one
    // level coarser still is allowed for, as drivers approximate rho. At level L a texel
    // averages 2^L texels and bilinear filtering reaches one texel of that level beyond the
    // sample: 1.5 * 2^L page texels, and one more for rounding.
    int level = 0;
    if (!page.dedicated)
        for (float r = rho * 2; r >= 2 && level < 12; r *= 0.5f)
            ++level;
    const float margin = (1.5f * float(1 << level) + 1) / perSource;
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

void QuadBatcher::add(const std::vector<Quad>& quads, const ListPass& pass, const AtlasView& atlas) {
    const double width = double(width_), height = double(height_);
    int currentPage = -1;
    bool currentClip = false;
    int csx = 0, csy = 0, csw = 0, csh = 0;
    const std::size_t firstBatch = batches_.size(); // a list never continues the previous list's batch
    // Solid quads take whatever shared page the batch is on; at the start of the list, the page of
    // the first textured quad, so a leading solid quad does not open a batch of its own.
    for (const Quad& q : quads) {
        if (!q.texture)
            continue;
        const AtlasPlace* e = atlas.place(*q.texture);
        if (e && !atlas.page(e->page).dedicated) {
            currentPage = e->page;
            break;
        }
    }
    for (const Quad& q : quads) {
        const AtlasPlace* e = nullptr;
        if (q.texture) {
            e = atlas.place(*q.texture);
            if (!e)
                continue; // not drawable (the renderer warned once)
        }
        int page = e ? e->page : (currentPage >= 0 && !atlas.page(currentPage).dedicated ? currentPage : -1);
        if (page < 0)
            page = atlas.firstSharedPage();
        if (page < 0)
            continue; // a solid quad with no page to sample white from
        const AtlasPage& onPage = atlas.page(page);

        bool clip = q.clip.enabled;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        if (clip) {
            const float fw = float(width_), fh = float(height_);
            const float x0 = (std::min(q.clip.x0, q.clip.x1) * pass.scaleX + pass.offsetX + 1) * 0.5f * fw;
            const float x1 = (std::max(q.clip.x0, q.clip.x1) * pass.scaleX + pass.offsetX + 1) * 0.5f * fw;
            const float y0 = (std::min(q.clip.y0, q.clip.y1) * pass.scaleY + pass.offsetY + 1) * 0.5f * fh;
            const float y1 = (std::max(q.clip.y0, q.clip.y1) * pass.scaleY + pass.offsetY + 1) * 0.5f * fh;
            sx = int(std::lround(std::clamp(x0, 0.0f, fw)));
            sy = int(std::lround(std::clamp(y0, 0.0f, fh)));
            sw = int(std::lround(std::clamp(x1, 0.0f, fw))) - sx;
            sh = int(std::lround(std::clamp(y1, 0.0f, fh))) - sy;
            if (sw <= 0 || sh <= 0)
                continue; // clipped away entirely
        }

        Shape shape;
        std::copy(std::begin(q.corners), std::end(q.corners), shape.corners);
        std::copy(std::begin(q.uv), std::end(q.uv), shape.uv);
        const auto areaOf = [&] {
            const Vec2 du = toPixels(shape.corners[1] - shape.corners[0], pass);
            const Vec2 dv = toPixels(shape.corners[3] - shape.corners[0], pass);
            return std::abs(double(du.x) * dv.y - double(du.y) * dv.x);
        };
        bool blend = true;
        if (fillShortcuts_) {
            if (e && !trim(*e, onPage, pass, shape))
                continue; // nothing of it shows
            // Opaque pixels replace what is below them whether blended or not; only a large quad
            // is worth a draw call of its own, or one that continues an unblended batch.
            if (toByte(q.color.a) == 255 && (!e || e->opaque)) {
                const bool continues = batches_.size() > firstBatch && !batches_.back().blend;
                blend = !(continues || areaOf() >= kWorthADrawCall * width * height);
            }
        }

        const bool sameState = batches_.size() > firstBatch && page == currentPage && clip == currentClip &&
                               blend == batches_.back().blend &&
                               (!clip || (sx == csx && sy == csy && sw == csw && sh == csh));
        if (!sameState || batches_.back().quads >= kMaxQuadsPerBatch)
            batches_.push_back({page, int(vertices_.size() / 4), 0, clip, sx, sy, sw, sh, blend, false});
        currentPage = page;
        currentClip = clip;
        csx = sx, csy = sy, csw = sw, csh = sh;
        const double area = areaOf();
        pixelsFilled_ += area;
        quadPlain_.push_back(fillShortcuts_ && toByte(q.fillPhase) == 0 && !q.grey);
        quadArea_.push_back(area);

        const float invW = 1.0f / float(onPage.width);
        const float invH = 1.0f / float(onPage.height);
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
                v.u = onPage.whiteX * invW;
                v.v = onPage.whiteY * invH;
            }
            vertices_.push_back(v);
        }
        ++batches_.back().quads;
    }
    splitByProgram(firstBatch);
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
                    split.push_back({b.page, start, q - start, b.clip, b.sx, b.sy, b.sw, b.sh, b.blend, false});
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
