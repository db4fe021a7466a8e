// The renderer's CPU half, without a window: which quads become which draw calls, what the
// vertices say, and what the fill shortcuts leave out.
#include "engine/render/QuadBatcher.h"

#include <gtest/gtest.h>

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

std::string describe(const std::vector<Batch>& batches) {
    std::string out;
    for (const Batch& b : batches)
        out += "p" + std::to_string(b.page) + "x" + std::to_string(b.quads) + (b.blend ? "" : " opaque") +
               (b.plain ? " plain" : "") + (b.clip ? " clip" : "") + "; ";
    return out;
}

TEST(QuadBatcher, ADrawCallStartsOnlyWhereThePageTheClipBlendingOrTheProgramChanges) {
    FakeAtlas atlas;
    auto a = atlas.texture(0, 8, 8, 16, 16), b = atlas.texture(1, 8, 8, 16, 16), own = atlas.texture(2, 4, 4, 56, 24);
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
        {"one page, plain", {quad(0, 0, 10, 10, a), quad(20, 0, 30, 10, a), quad(40, 0, 50, 10, a)}, "p0x3 plain; "},
        {"a page change", {quad(0, 0, 10, 10, a), quad(20, 0, 30, 10, b), quad(40, 0, 50, 10, a)},
         "p0x1 plain; p1x1 plain; p0x1 plain; "},
        {"a leading solid quad takes the first textured quad's page", {quad(0, 0, 10, 10), quad(20, 0, 30, 10, b)},
         "p1x2 plain; "},
        {"a solid quad after a page of its own goes back to a shared page",
         {quad(0, 0, 10, 10, own), quad(20, 0, 30, 10)}, "p2x1 plain; p0x1 plain; "},
        {"a small flash stays in its plain neighbours' call",
         {quad(0, 0, 10, 10, a), flashing(quad(20, 0, 30, 10, a)), quad(40, 0, 50, 10, a)}, "p0x3; "},
        {"a clip rectangle", {quad(0, 0, 10, 10, a), clipped(quad(20, 0, 30, 10, a)), clipped(quad(0, 20, 10, 30, a))},
         "p0x1 plain; p0x2 plain clip; "},
        {"clipped away entirely", {clipped(quad(0, 0, 10, 10, a), 300), quad(0, 0, 10, 10, a)}, "p0x1 plain; "},
        {"an undrawable texture", {quad(0, 0, 10, 10, std::make_shared<Texture>()), quad(0, 0, 10, 10, a)},
         "p0x1 plain; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadBatcher batcher;
        batcher.begin(200, 100, true);
        batcher.add(c.list, kPixels, atlas);
        EXPECT_EQ(describe(batcher.batches()), c.batches);
    }
    // A list never continues the one before it, and a call holds at most 16 384 quads.
    QuadBatcher batcher;
    batcher.begin(200, 100, true);
    batcher.add({quad(0, 0, 1, 1, a)}, kPixels, atlas);
    batcher.add(std::vector<Quad>(QuadBatcher::kMaxQuadsPerBatch + 1, quad(0, 0, 1, 1, a)), kPixels, atlas);
    EXPECT_EQ(describe(batcher.batches()), "p0x1 plain; p0x16384 plain; p0x1 plain; ");
}

TEST(QuadBatcher, VerticesPointIntoThePageAndSolidQuadsAtItsWhitePatch) {
    FakeAtlas atlas;
    auto t = atlas.texture(0, 64, 32, 32, 16);
    Quad q = quad(10, 20, 42, 36, t);
    q.color = {1, 0.5f, 0, 1};
    Quad solid = quad(0, 0, 5, 5);
    solid.grey = true;
    QuadBatcher batcher;
    batcher.begin(200, 100, true);
    batcher.add({q, solid}, kPixels, atlas);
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
    auto run = [&](std::vector<Quad> list, bool shortcuts) {
        QuadBatcher batcher;
        batcher.begin(200, 100, shortcuts);
        batcher.add(list, kPixels, atlas);
        return batcher;
    };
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
    EXPECT_EQ(
        describe(run({quad(0, 0, 50, 25, ground), quad(0, 0, 5, 5, ground), quad(0, 0, 5, 5, sprite)}, true).batches()),
        "p2x2 opaque plain; p0x1 plain; ");
    EXPECT_EQ(describe(run({quad(0, 0, 5, 5, ground)}, true).batches()), "p2x1 plain; ");
    EXPECT_EQ(describe(run({faded}, true).batches()), "p2x1 plain; ");
}

} // namespace
