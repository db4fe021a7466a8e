// The atlas page packer: rectangles never overlap, stay on the page, go as low as they fit, and a
// tall narrow picture takes only its own columns.
#include "engine/render/Skyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rect {
    int x, y, w, h;
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(Skyline, RectanglesNeverOverlapStayOnThePageAndRestOnWhatIsBelow) {
    nf::render::Skyline page(256);
    std::vector<Rect> placed;
    uint32_t seed = 7;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 400; ++i) {
        const int w = 4 + 4 * next(20), h = 4 + 4 * next(i % 3 == 0 ? 40 : 8);
        Rect r{0, 0, w, h};
        if (!page.place(w, h, 512, r.x, r.y))
            continue;
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + w, 256);
        EXPECT_LE(r.y + h, 512);
        for (const Rect& other : placed)
            ASSERT_FALSE(overlap(r, other)) << "rectangle " << i;
        // As low as it fits: on the floor, or on something directly below it.
        bool rests = r.y == 0;
        for (const Rect& other : placed)
            rests = rests || (other.y + other.h == r.y && other.x < r.x + w && r.x < other.x + other.w);
        EXPECT_TRUE(rests) << "rectangle " << i << " floats at " << r.y;
        placed.push_back(r);
    }
    EXPECT_GT(placed.size(), 50u);
    EXPECT_LE(page.top(), 512);
    Rect none{};
    EXPECT_FALSE(page.place(257, 4, 4096, none.x, none.y)) << "wider than the page";
    EXPECT_FALSE(page.place(4, 600, 512, none.x, none.y)) << "higher than the page may grow";
}

TEST(Skyline, ATallNarrowPictureTakesOnlyItsOwnColumns) {
    nf::render::Skyline page(2048);
    int x = 0, y = 0;
    ASSERT_TRUE(page.place(968, 308, 2048, x, y)); // a logo
    ASSERT_TRUE(page.place(60, 996, 2048, x, y));  // a fence post, tall and narrow
    EXPECT_EQ(y, 0);
    // What comes next fills in beside the post and under nothing but the logo.
    ASSERT_TRUE(page.place(420, 368, 2048, x, y));
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(page.place(968, 100, 2048, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 308) << "straight on the logo, not above the post";
    EXPECT_EQ(page.top(), 996);
}

} // namespace
