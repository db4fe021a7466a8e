// The renderer's CPU half, without a window: which quads become which draw calls, what the
// vertices say, and what the fill shortcuts leave out.
#include "engine/render/FrameDamage.h"
#include "engine/render/QuadBatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace nf;
using namespace nf::render;

// Pages and places set by each test; page 0 and 1 shared, 2 a page of its own.
struct FakeAtlas : AtlasView {
    std::map<const Texture*, AtlasPlace> places;
    std::vector<AtlasPage> pages{{256, 256, false, 2, 2}, {256, 256, false, 2, 2}, {64, 32, true, 0, 0}};

    std::shared_ptr<Texture> texture(int page, int x, int y, int w, int h) {
        auto t = std::make_shared<Texture>();
        t->width = w;
        t->height = h;
        AtlasPlace p;
        p.page = page;
        p.x = x, p.y = y, p.width = w, p.height = h;
        p.sourceWidth = w, p.sourceHeight = h;
        p.visX0 = 0, p.visY0 = 0, p.visX1 = w, p.visY1 = h;
        places[t.get()] = p;
        return t;
    }
    AtlasPlace& of(const std::shared_ptr<Texture>& t) { return places[t.get()]; }

    const AtlasPlace* place(const Texture& t) const override {
        auto it = places.find(&t);
        return it == places.end() ? nullptr : &it->second;
    }
    const AtlasPage& page(int index) const override { return pages[size_t(index)]; }
    int firstSharedPage() const override { return 0; }
};

// The canvas in framebuffer pixels: a 200 x 100 framebuffer, list space = pixels.
const ListPass kPixels{2.0f / 200, 2.0f / 100, -1, -1};

Quad quad(float x0, float y0, float x1, float y1, std::shared_ptr<Texture> t = nullptr) {
    Quad q;
    q.texture = std::move(t);
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    return q;
}

QuadBatcher batch(const FakeAtlas& atlas, std::vector<std::vector<Quad>> lists, bool shortcuts = true) {
    std::vector<BatchList> in;
    for (const auto& list : lists)
        in.push_back({&list, kPixels});
    QuadBatcher batcher;
    batcher.build(in, 200, 100, shortcuts, atlas);
    return batcher;
}

std::string describe(const std::vector<Batch>& batches) {
    std::string out;
    for (const Batch& b : batches)
        out += "p" + std::to_string(b.page) + "x" + std::to_string(b.quads) + (b.blend ? "" : " opaque") +
               (b.plain ? " plain" : "") + (b.clip ? " clip" : "") + "; ";
    return out;
}

TEST(QuadBatcher, ADrawCallStartsOnlyWhereThePageTheClipBlendingOrTheProgramChanges) {
    FakeAtlas atlas;
    auto a = atlas.texture(0, 8, 8, 16, 16), b = atlas.texture(1, 8, 8, 16, 16),
         own = atlas.texture(2, 4, 4, 56, 24);
    auto flashing = [](Quad q) {
        q.fillPhase = 0.5f;
        return q;
    };
    auto clipped = [](Quad q, float x0 = 0) {
        q.clip = {true, x0, 0, x0 + 50, 50};
        return q;
    };
    const struct Case {
        const char* what;
        std::vector<Quad> list;
        const char* batches;
    } cases[] = {
        {"one page, plain",
         {quad(0, 0, 10, 10, a), quad(20, 0, 30, 10, a), quad(40, 0, 50, 10, a)},
         "p0x3 plain; "},
        {"a page change",
         {quad(0, 0, 10, 10, a), quad(20, 0, 30, 10, b), quad(40, 0, 50, 10, a)},
         "p0x1 plain; p1x1 plain; p0x1 plain; "},
        {"a leading solid quad takes the first textured quad's page",
         {quad(0, 0, 10, 10), quad(20, 0, 30, 10, b)},
         "p1x2 plain; "},
        {"a solid quad after a page of its own goes back to a shared page",
         {quad(0, 0, 10, 10, own), quad(20, 0, 30, 10)},
         "p2x1 plain; p0x1 plain; "},
        {"a small flash stays in its plain neighbours' call",
         {quad(0, 0, 10, 10, a), flashing(quad(20, 0, 30, 10, a)), quad(40, 0, 50, 10, a)},
         "p0x3; "},
        {"a clip rectangle",
         {quad(0, 0, 10, 10, a), clipped(quad(20, 0, 30, 10, a)), clipped(quad(0, 20, 10, 30, a))},
         "p0x1 plain; p0x2 plain clip; "},
        {"clipped away entirely",
         {clipped(quad(0, 0, 10, 10, a), 300), quad(0, 0, 10, 10, a)},
         "p0x1 plain; "},
        {"an undrawable texture",
         {quad(0, 0, 10, 10, std::make_shared<Texture>()), quad(0, 0, 10, 10, a)},
         "p0x1 plain; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(batch(atlas, {c.list}).batches()), c.batches);
    }
    // A list never continues the one before it, and a call holds at most 16 384 quads.
    auto two = batch(atlas, {{quad(0, 0, 1, 1, a)},
                             std::vector<Quad>(QuadBatcher::kMaxQuadsPerBatch + 1, quad(0, 0, 1, 1, a))});
    EXPECT_EQ(describe(two.batches()), "p0x1 plain; p0x16384 plain; p0x1 plain; ");
    EXPECT_EQ(two.listEnds(), (std::vector<std::size_t>{1, 3}));
}

TEST(QuadBatcher, VerticesPointIntoThePageAndSolidQuadsAtItsWhitePatch) {
    FakeAtlas atlas;
    auto t = atlas.texture(0, 64, 32, 32, 16);
    Quad q = quad(10, 20, 42, 36, t);
    q.color = {1, 0.5f, 0, 1};
    Quad solid = quad(0, 0, 5, 5);
    solid.grey = true;
    const QuadBatcher batcher = batch(atlas, {{q, solid}});
    const auto& v = batcher.vertices();
    ASSERT_EQ(v.size(), 8u);
    // Bottom-left corner: the texture's bottom-left texel (v grows downwards in the texture).
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[0].u, 64.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 48.0f / 256);
    EXPECT_FLOAT_EQ(v[2].u, 96.0f / 256);
    EXPECT_FLOAT_EQ(v[2].v, 32.0f / 256);
    EXPECT_EQ(v[0].color[1], 128);
    EXPECT_EQ(v[0].color[3], 255);
    EXPECT_FLOAT_EQ(v[4].u, 2.0f / 256);
    EXPECT_FLOAT_EQ(v[4].v, 2.0f / 256);
    EXPECT_FLOAT_EQ(v[4].grey, 1);
    EXPECT_EQ(describe(batcher.batches()), "p0x2; ") << "a small plain run is not worth a call of its own";
    EXPECT_NEAR(batcher.pixelsFilled(), 32.0 * 16 + 25, 1e-3);
}

// A 40 x 20 texture whose only visible pixels are the box x 10..20, y 5..15, drawn at its size.
TEST(QuadBatcher, TexturedQuadsAreTrimmedToWhatCanShowAndLargeOpaqueOnesDrawnUnblended) {
    FakeAtlas atlas;
    auto t = atlas.texture(2, 4, 4, 40, 20); // a page without mipmaps: a margin of 2.5 texels
    atlas.of(t).visX0 = 10, atlas.of(t).visY0 = 5, atlas.of(t).visX1 = 20, atlas.of(t).visY1 = 15;
    auto run = [&](std::vector<Quad> list, bool shortcuts) { return batch(atlas, {list}, shortcuts); };
    {
        auto b = run({quad(100, 0, 140, 20, t)}, true);
        ASSERT_EQ(b.vertices().size(), 4u);
        // x 10 - 2.5 .. 20 + 2.5; y from the bottom: texture rows 15 + 2.5 .. 5 - 2.5 are pixels 2.5 .. 17.5.
        EXPECT_FLOAT_EQ(b.vertices()[0].x, 107.5f);
        EXPECT_FLOAT_EQ(b.vertices()[1].x, 122.5f);
        EXPECT_FLOAT_EQ(b.vertices()[0].y, 2.5f);
        EXPECT_FLOAT_EQ(b.vertices()[3].y, 17.5f);
        EXPECT_FLOAT_EQ(b.vertices()[0].u, (4 + 7.5f) / 64);
        EXPECT_FLOAT_EQ(b.vertices()[0].v, (4 + 17.5f) / 32);
        EXPECT_NEAR(b.pixelsFilled(), 15.0 * 15, 1e-3);
    }
    {
        // Mirrored (the sprite faces right): the same pixels, the texture running the other way.
        Quad flipped = quad(100, 0, 140, 20, t);
        for (auto& uv : flipped.uv)
            uv.x = 1 - uv.x;
        auto b = run({flipped}, true);
        EXPECT_FLOAT_EQ(b.vertices()[0].x, 117.5f);
        EXPECT_FLOAT_EQ(b.vertices()[1].x, 132.5f);
        EXPECT_FLOAT_EQ(b.vertices()[0].u, (4 + 22.5f) / 64);
    }
    {
        // Turned quads stay whole; without the shortcuts every quad does.
        Quad turned = quad(100, 0, 140, 20, t);
        turned.corners[1].y = 1;
        EXPECT_FLOAT_EQ(run({turned}, true).vertices()[0].x, 100);
        EXPECT_FLOAT_EQ(run({quad(100, 0, 140, 20, t)}, false).vertices()[0].x, 100);
        EXPECT_EQ(describe(run({quad(100, 0, 140, 20, t)}, false).batches()), "p2x1; ");
    }
    atlas.of(t).visX1 = atlas.of(t).visX0; // nothing visible: nothing drawn
    EXPECT_TRUE(run({quad(100, 0, 140, 20, t)}, true).vertices().empty());

    // An opaque quad of a sixteenth of the framebuffer or more is drawn unblended, and so is a
    // small one right after it; a small one alone, or a translucent one, blends.
    auto ground = atlas.texture(2, 4, 4, 56, 24), sprite = atlas.texture(0, 8, 8, 16, 16);
    atlas.of(ground).opaque = true;
    Quad faded = quad(0, 0, 100, 100, ground);
    faded.color.a = 0.5f;
    EXPECT_EQ(describe(run({quad(0, 0, 50, 25, ground), quad(60, 60, 65, 65, ground),
                            quad(100, 60, 105, 65, sprite)},
                           true)
                           .batches()),
              "p2x2 opaque plain; p0x1 plain; ");
    EXPECT_EQ(describe(run({quad(0, 0, 5, 5, ground)}, true).batches()), "p2x1 plain; ");
    EXPECT_EQ(describe(run({faded}, true).batches()), "p2x1 plain; ");
}

} // namespace

namespace {

// An RGBA picture: `alpha(x, y)` for each pixel, its colour from its place.
std::vector<uint8_t> picture(int w, int h, const std::function<uint8_t(int, int)>& alpha) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(40 + x * 7), p[1] = uint8_t(200 - y * 5), p[2] = uint8_t(x * y),
            p[3] = alpha(x, y);
        }
    return rgba;
}

} // namespace

TEST(QuadBatcher, ThePixelSurveyFindsWhatEachBandOfRowsShowsAndCovers) {
    // Rows 0-3: columns 2 and 5 half transparent, 3 and 4 opaque. Rows 4-7: opaque but the last
    // column; in row 6 a hole at column 1 splits the opaque run, whose longer part is kept.
    const auto rgba = picture(8, 8, [](int x, int y) -> uint8_t {
        if (y < 4)
            return x == 3 || x == 4 ? 255 : x == 2 || x == 5 ? 100 : 0;
        return x == 7 || (y == 6 && x == 1) ? 128 : 255;
    });
    AtlasPlace e;
    surveyPixels(rgba.data(), 8, 8, e);
    EXPECT_FALSE(e.opaque);
    EXPECT_EQ(std::vector<int>({e.visX0, e.visY0, e.visX1, e.visY1}), std::vector<int>({0, 0, 8, 8}));
    ASSERT_EQ(e.bands.size(), 2u);
    EXPECT_EQ(
        std::vector<int>({e.bands[0].visible0, e.bands[0].visible1, e.bands[0].opaque0, e.bands[0].opaque1}),
        std::vector<int>({2, 6, 3, 5}));
    EXPECT_EQ(
        std::vector<int>({e.bands[1].visible0, e.bands[1].visible1, e.bands[1].opaque0, e.bands[1].opaque1}),
        std::vector<int>({0, 8, 2, 7}));

    const auto clear = picture(5, 6, [](int, int) -> uint8_t { return 0; });
    surveyPixels(clear.data(), 5, 6, e);
    EXPECT_GE(e.visX0, e.visX1) << "nothing shows";
    ASSERT_EQ(e.bands.size(), 2u) << "a band for each four rows, the last one short";
    EXPECT_GE(e.bands[1].visible0, e.bands[1].visible1);
    EXPECT_GE(e.bands[1].opaque0, e.bands[1].opaque1);
    const auto full = picture(3, 3, [](int, int) -> uint8_t { return 255; });
    surveyPixels(full.data(), 3, 3, e);
    EXPECT_TRUE(e.opaque);
}

// What is left out must not change a pixel. A CPU stand-in for the rasteriser colours every pixel
// centre of every quad whole, in order, with premultiplied blending, sampling each quad's texture at
// the nearest texel of its own mapping; then it colours only what the batcher wrote, each written
// quad sampled through the quad it came from. The two pictures must be the same to the last bit,
// over random scenes of overlapping sprites (round ones with soft edges, rings, opaque ones, solid
// quads, flipped, tinted translucent, clipped), in two lists of different scales, on a framebuffer
// whose size is no multiple of the tiles. The written quads' texture coordinates must be their
// source's mapping at their corners.
TEST(QuadBatcher, WhatIsLeftOutChangesNoPixelOfTheFrame) {
    constexpr int W = 162, H = 97;
    FakeAtlas atlas;
    struct Art {
        std::shared_ptr<Texture> texture;
        std::vector<uint8_t> rgba;
    };
    std::vector<Art> art;
    auto add = [&](int page, int w, int h, const std::function<uint8_t(int, int)>& alpha) {
        Art a{atlas.texture(page, 4 + int(art.size()) * 2, 4, w, h), picture(w, h, alpha)};
        surveyPixels(a.rgba.data(), w, h, atlas.of(a.texture));
        art.push_back(a);
    };
    auto round = [](int w, int h, float inner, float outer) {
        return [=](int x, int y) -> uint8_t {
            const float dx = (float(x) + 0.5f) / float(w) - 0.5f, dy = (float(y) + 0.5f) / float(h) - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            return r < inner ? 255 : r < outer ? 128 : 0;
        };
    };
    add(0, 32, 32, round(32, 32, 0.35f, 0.45f)); // a creature: opaque middle, soft edge
    add(0, 24, 40, round(24, 40, 0.2f, 0.3f));   // a smaller, taller one
    add(1, 30, 30, [](int x, int y) -> uint8_t { // a ring: its middle shows what is below
        const int d = std::max(std::abs(2 * x - 29), std::abs(2 * y - 29));
        return d > 14 ? 255 : 0;
    });
    add(2, 64, 40, [](int, int) -> uint8_t { return 255; }); // a background on a page of its own
    atlas.of(art[3].texture).opaque = true;

    uint64_t seed = 12345;
    auto next = [&](float lo, float hi) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(seed >> 40) / float(1 << 24);
    };
    const ListPass world{2.0f / W, 2.0f / H, -1, -1};
    const ListPass ui{1.0f / W, 1.0f / H, -1, -1}; // a canvas twice the framebuffer's size
    int drawnInPart = 0;
    for (int scene = 0; scene < 40; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        std::vector<Quad> lists[2];
        std::vector<int> textureOf; // per quad (by id): its art, or -1 for solid
        for (int l = 0; l < 2; ++l) {
            const float scale = l == 0 ? 1 : 2;
            if (l == 0 && scene % 2 == 0) { // a background under half the scenes
                lists[0].push_back(quad(-3, -2, W + 3, H + 2, art[3].texture));
                textureOf.push_back(3);
            }
            const int n = int(next(8, 40));
            for (int i = 0; i < n; ++i) {
                const int kind = int(next(0, 5));
                const float w = next(6, 60) * scale, h = next(6, 50) * scale;
                const float x = next(-20, W + 10) * scale, y = next(-20, H + 10) * scale;
                Quad q = quad(x, y, x + w, y + h, kind < 4 ? art[std::size_t(kind)].texture : nullptr);
                if (kind < 4 && next(0, 1) < 0.3f)
                    for (auto& uv : q.uv)
                        uv.x = 1 - uv.x; // mirrored
                if (next(0, 1) < 0.15f)
                    q.clip = {true, x + w * 0.2f, y - 5, x + w * 0.7f, y + h * 0.8f};
                lists[l].push_back(q);
                textureOf.push_back(kind < 4 ? kind : -1);
            }
        }
        // Each quad's tint carries its id (red, green) and an alpha of 1 or a half.
        int id = 0;
        for (auto& list : lists)
            for (Quad& q : list) {
                q.color = {float(id / 256) / 255, float(id % 256) / 255, 1, next(0, 1) < 0.2f ? 0.5f : 1};
                ++id;
            }
        std::vector<const Quad*> byId;
        std::vector<const ListPass*> passOf;
        for (int l = 0; l < 2; ++l)
            for (const Quad& q : lists[l]) {
                byId.push_back(&q);
                passOf.push_back(l == 0 ? &world : &ui);
            }

        // The colour of quad `i` at a pixel centre, premultiplied, from its own corners and mapping.
        auto sample = [&](std::size_t i, float px, float py, double out[4]) {
            const Quad& q = *byId[i];
            const ListPass& pass = *passOf[i];
            const auto fb = [&](Vec2 p) {
                return Vec2{(p.x * pass.scaleX + pass.offsetX + 1) * 0.5f * W,
                            (p.y * pass.scaleY + pass.offsetY + 1) * 0.5f * H};
            };
            const Vec2 c0 = fb(q.corners[0]), c2 = fb(q.corners[2]);
            const double s = (px - c0.x) / (c2.x - c0.x), t = (py - c0.y) / (c2.y - c0.y);
            double rgb[3] = {1, 1, 1}, a = 1;
            if (textureOf[i] >= 0) {
                const Art& pic = art[std::size_t(textureOf[i])];
                const double u = q.uv[0].x + (q.uv[1].x - q.uv[0].x) * s,
                             v = q.uv[0].y + (q.uv[3].y - q.uv[0].y) * t;
                const int tx = std::clamp(int(std::floor(u * pic.texture->width)), 0, pic.texture->width - 1);
                const int ty =
                    std::clamp(int(std::floor(v * pic.texture->height)), 0, pic.texture->height - 1);
                const uint8_t* p = &pic.rgba[(size_t(ty) * size_t(pic.texture->width) + size_t(tx)) * 4];
                a = p[3] / 255.0;
                for (int k = 0; k < 3; ++k)
                    rgb[k] = p[k] / 255.0 * a;
            }
            const double tint[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
            for (int k = 0; k < 3; ++k)
                out[k] = rgb[k] * tint[k] * tint[3];
            out[3] = a * tint[3];
        };
        // Colours the pixel centres inside the framebuffer rectangle (and the clip box) with quad `i`.
        auto paint = [&](std::vector<double>& image, std::size_t i, Vec2 a, Vec2 b, const Batch* scissor) {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    if (px < std::min(a.x, b.x) || px >= std::max(a.x, b.x) || py < std::min(a.y, b.y) ||
                        py >= std::max(a.y, b.y))
                        continue;
                    if (scissor && scissor->clip &&
                        (x < scissor->sx || x >= scissor->sx + scissor->sw || y < scissor->sy ||
                         y >= scissor->sy + scissor->sh))
                        continue;
                    double c[4];
                    sample(i, px, py, c);
                    double* d = &image[(size_t(y) * W + size_t(x)) * 4];
                    for (int k = 0; k < 4; ++k)
                        d[k] = c[k] + d[k] * (1 - c[3]);
                }
        };
        auto fbOf = [&](Vec2 p, const ListPass& pass) {
            return Vec2{(p.x * pass.scaleX + pass.offsetX + 1) * 0.5f * W,
                        (p.y * pass.scaleY + pass.offsetY + 1) * 0.5f * H};
        };

        std::vector<double> whole(size_t(W) * H * 4, 0.25), drawn = whole;
        QuadBatcher reference;
        reference.build({{&lists[0], world}, {&lists[1], ui}}, W, H, false, atlas);
        QuadBatcher batcher;
        batcher.build({{&lists[0], world}, {&lists[1], ui}}, W, H, true, atlas);
        // Colours what a batcher wrote into the picture, each quad through the quad it came from.
        const auto paintAll = [&](const QuadBatcher* b, std::vector<double>& image) {
            const auto& v = b->vertices();
            for (std::size_t n = 0; n < b->batches().size(); ++n) {
                const Batch& batch = b->batches()[n];
                const ListPass& pass = n < b->listEnds()[0] ? world : ui;
                for (int k = batch.firstQuad; k < batch.firstQuad + batch.quads; ++k) {
                    const QuadVertex& first = v[size_t(k) * 4];
                    const std::size_t i = std::size_t(first.color[0]) * 256 + first.color[1];
                    ASSERT_LT(i, byId.size());
                    paint(image, i, fbOf({first.x, first.y}, pass),
                          fbOf({v[size_t(k) * 4 + 2].x, v[size_t(k) * 4 + 2].y}, pass), &batch);
                    // Its texture coordinates are the source's mapping at its corners.
                    if (textureOf[i] < 0)
                        continue;
                    const Quad& q = *byId[i];
                    const AtlasPlace& place = atlas.of(q.texture);
                    const AtlasPage& page = atlas.page(place.page);
                    for (int c = 0; c < 4; ++c) {
                        const QuadVertex& at = v[size_t(k) * 4 + size_t(c)];
                        const float s = (at.x - q.corners[0].x) / (q.corners[1].x - q.corners[0].x);
                        const float t = (at.y - q.corners[0].y) / (q.corners[3].y - q.corners[0].y);
                        const float u = q.uv[0].x + (q.uv[1].x - q.uv[0].x) * s,
                                    w = q.uv[0].y + (q.uv[3].y - q.uv[0].y) * t;
                        EXPECT_NEAR(at.u, (place.x + u * place.width) / page.width, 1e-5);
                        EXPECT_NEAR(at.v, (place.y + w * place.height) / page.height, 1e-5);
                    }
                }
            }
        };
        paintAll(&reference, whole);
        paintAll(&batcher, drawn);
        std::size_t differ = 0;
        for (std::size_t k = 0; k < whole.size(); ++k)
            differ += whole[k] != drawn[k];
        EXPECT_EQ(differ, 0u);
        EXPECT_LE(batcher.pixelsFilled(), reference.pixelsFilled());
        if (scene == 0)
            EXPECT_LT(batcher.pixelsFilled(), 0.8 * reference.pixelsFilled())
                << "hardly anything was left out";

        // The next frame moves a few quads and tints one: drawn again only where it changed, over
        // this frame's picture, it must give the picture of the next frame drawn whole.
        DrawList frame;
        frame.view = {{W / 2.0f, H / 2.0f}, H / 2.0f, float(W) / float(H)};
        frame.canvasSize = {2.0f * W, 2.0f * H};
        frame.world = lists[0];
        frame.ui = lists[1];
        FrameDamage damage;
        ASSERT_EQ(damage.update(frame, W, H).area(), W * H) << "a first frame is drawn whole";
        EXPECT_TRUE(damage.update(frame, W, H).empty()) << "the same frame again draws nothing";
        for (int moved = 0; moved < 3; ++moved) {
            auto& list = lists[moved % 2];
            Quad& q = list[std::size_t(next(0, float(list.size() - 1)))];
            const Vec2 by{next(-6, 6), next(-4, 4)};
            for (auto& c : q.corners)
                c = c + by;
        }
        lists[1].back().color.a = lists[1].back().color.a < 1 ? 1 : 0.5f;
        frame.world = lists[0];
        frame.ui = lists[1];
        const PixelBox region = damage.update(frame, W, H);
        std::vector<double> partial = whole, wholeNext(size_t(W) * H * 4, 0.25);
        for (int y = region.y0; y < region.y1; ++y) // cleared first, as the renderer does
            for (int x = region.x0; x < region.x1; ++x)
                for (int k = 0; k < 4; ++k)
                    partial[(size_t(y) * W + size_t(x)) * 4 + size_t(k)] = 0.25;
        QuadBatcher again, reference2;
        again.build({{&lists[0], world}, {&lists[1], ui}}, W, H, true, atlas,
                    region.area() < W * H ? &region : nullptr);
        reference2.build({{&lists[0], world}, {&lists[1], ui}}, W, H, false, atlas);
        paintAll(&again, partial);
        paintAll(&reference2, wholeNext);
        differ = 0;
        for (std::size_t k = 0; k < partial.size(); ++k)
            differ += partial[k] != wholeNext[k];
        EXPECT_EQ(differ, 0u) << "region " << region.x0 << "," << region.y0 << " - " << region.x1 << ","
                              << region.y1;
        if (region.area() < W * H) {
            EXPECT_LT(again.pixelsFilled(), batcher.pixelsFilled());
            ++drawnInPart;
        }
    }
    EXPECT_GT(drawnInPart, 10) << "few next frames were drawn in part";
}

TEST(QuadBatcher, AQuadUnderOpaquePixelsIsCutWhereThatSparesEnoughOrDroppedWhenAllOfItIsHidden) {
    FakeAtlas atlas;
    auto solid = [](float x0, float y0, float x1, float y1, float alpha) {
        Quad q = quad(x0, y0, x1, y1);
        q.color.a = alpha;
        return q;
    };
    {
        // A translucent background with an opaque panel over its middle: four pieces around the
        // panel (a band below, one above, one each side), then the panel.
        auto b = batch(atlas, {{solid(0, 0, 200, 100, 0.5f)}, {solid(40, 20, 120, 80, 1)}});
        EXPECT_EQ(b.vertices().size(), 5u * 4);
        EXPECT_NEAR(b.pixelsFilled(), 200.0 * 100, 0.01);
        EXPECT_FALSE(b.coversFramebuffer());
    }
    {
        // A small hole spares too little to be worth three more quads: drawn whole.
        auto b = batch(atlas, {{solid(0, 0, 40, 40, 0.5f), solid(16, 16, 24, 24, 1)}});
        EXPECT_EQ(b.vertices().size(), 2u * 4);
        EXPECT_NEAR(b.pixelsFilled(), 40.0 * 40 + 64, 0.01);
    }
    {
        // Hidden along one side: cut down to what shows, one quad still.
        auto b = batch(atlas, {{solid(0, 0, 40, 40, 0.5f), solid(20, -10, 60, 50, 1)}});
        ASSERT_EQ(b.vertices().size(), 2u * 4);
        EXPECT_FLOAT_EQ(b.vertices()[1].x, 20);
    }
    {
        // All hidden: not drawn; an opaque quad over everything needs no clearing first.
        auto b = batch(atlas, {{solid(10, 10, 30, 30, 0.5f), solid(-5, -5, 205, 105, 1)}});
        EXPECT_EQ(b.vertices().size(), 4u);
        EXPECT_TRUE(b.coversFramebuffer());
        EXPECT_FALSE(batch(atlas, {{solid(10, 10, 30, 30, 0.5f), solid(-5, -5, 205, 105, 1)}}, false)
                         .coversFramebuffer())
            << "without the shortcuts every quad is drawn, after a clear";
    }
}

TEST(FrameDamage, WhatChangesTheWholeFrameRedrawsItAndANewPictureRedrawsItsQuad) {
    auto texture = std::make_shared<Texture>();
    texture->id = Texture::nextId();
    DrawList base;
    base.view = {{0, 0}, 5, 2}; // 20 x 10 world units over 200 x 100 pixels
    base.world = {quad(-10, -5, 10, 5, texture), quad(0, 0, 1, 1)};
    const struct {
        const char* what;
        std::function<void(DrawList&, int&)> change;
    } wholes[] = {
        {"the view", [](DrawList& f, int&) { f.view.center.x = 0.5f; }},
        {"the light", [](DrawList& f, int&) { f.lightIntensity = 0.5f; }},
        {"the clear colour", [](DrawList& f, int&) { f.clearColor.r = 0; }},
        {"the canvas", [](DrawList& f, int&) { f.canvasSize.x = 1280; }},
        {"the framebuffer's size", [](DrawList&, int& width) { width = 300; }},
        {"much of it", [](DrawList& f, int&) { f.world[0].color.g = 0.5f; }},
    };
    for (const auto& c : wholes) {
        SCOPED_TRACE(c.what);
        FrameDamage damage;
        damage.update(base, 200, 100);
        DrawList next = base;
        int width = 200;
        c.change(next, width);
        EXPECT_EQ(damage.update(next, width, 100).area(), width * 100);
    }
    FrameDamage damage;
    damage.update(base, 200, 100);
    ++texture->version; // a new picture for the background, which covers it all
    EXPECT_EQ(damage.update(base, 200, 100).area(), 200 * 100);
    DrawList grown = base;
    grown.ui.push_back(quad(10, 10, 30, 20)); // canvas pixels: 1920 x 1080 over 200 x 100
    const PixelBox box = damage.update(grown, 200, 100);
    EXPECT_EQ(std::vector<int>({box.x0, box.y0, box.x1, box.y1}), std::vector<int>({1, 0, 4, 2}));
    EXPECT_EQ(damage.update(base, 200, 100).area(), box.area()) << "taken away: where it was";
    damage.forget();
    EXPECT_EQ(damage.update(base, 200, 100).area(), 200 * 100);
}
