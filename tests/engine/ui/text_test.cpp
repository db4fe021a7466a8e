// Text measurement from the shipped TrueType font: line breaking, alignment and glyph quads.

#include "UiFixture.h"

#include "engine/render/FrameDrawList.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace nf::ui::testing {
namespace {

// Checks text from measuring up to the quads that reach the draw list. The font tests work on the
// font alone and derive their box widths from its own measurements, so no glyph width is written
// down as a number. The drawing tests put a label on the canvas, run a frame, and compare the
// quads with the label's box and with the font's atlas. The atlas keeps its glyphs from frame to
// frame and can grow while a frame is being drawn, which the later tests rely on.
std::string lineText(const TextLayout& layout, size_t index) {
    std::string out;
    for (size_t i = layout.lines[index].begin; i < layout.lines[index].end; ++i)
        out += char(layout.codepoints[i]); // the test strings are ASCII
    return out;
}

TEST(FontTest, WrapsAtSpacesWithinTheWidthAndBreaksOnlyOverlongWords) {
    auto font = shippedFont();
    ASSERT_TRUE(font);
    const float size = 36;
    const float two = font->measureLine("Feed the", size);
    // Half a pixel either side of the width of "Feed the" decides whether "the" stays on the first
    // line. In the case with three spaces neither line keeps them: the box is one pixel wider than
    // the wider word, and the spaces at the break are dropped. Empty text still gives one empty
    // line.
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Feed the hen", two + 0.5f, {"Feed the", "hen"}},
        {"Feed the hen", two - 0.5f, {"Feed", "the hen"}},
        {"Feed the hen", 0, {"Feed the hen"}}, // no width: no wrapping
        {"Feed\nthe hens", 10000, {"Feed", "the hens"}},
        {"Sell   eggs",
         std::max(font->measureLine("Sell", size), font->measureLine("eggs", size)) + 1,
         {"Sell", "eggs"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = font->layout(c.text, size, c.width);
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lineText(layout, i), c.lines[i]);
            // A width of 0 means no limit, so there is nothing to compare the line with.
            if (c.width > 0)
                EXPECT_LE(layout.lines[i].width, c.width);
        }
        EXPECT_NEAR(layout.height, float(c.lines.size()) * font->lineHeight(size), 1e-3f);
    }

    // A word wider than the box is split between letters and no line runs over.
    const float narrow = font->measureLine("Chic", size);
    // The box is exactly as wide as "Chic", so a line that just equals the width must count as
    // fitting, or only three letters would be placed.
    const TextLayout split = font->layout("Chickens", size, narrow);
    ASSERT_GE(split.lines.size(), 2u);
    EXPECT_EQ(lineText(split, 0), "Chic");
    for (const TextLine& line : split.lines)
        EXPECT_LE(line.width, narrow);
}

TEST(FontTest, MeasuresProportionallyAndSurvivesBadBytes) {
    auto font = shippedFont();
    ASSERT_TRUE(font);
    const float w36 = font->measureLine("Market", 36), w72 = font->measureLine("Market", 72);
    EXPECT_GT(w36, 36); // six letters are wider than one em
    EXPECT_NEAR(w72, 2 * w36, 0.01f);
    EXPECT_GT(font->measureLine("WWW", 36), font->measureLine("iii", 36));
    EXPECT_GT(font->ascent(36), 0);
    EXPECT_LT(font->descent(36), 0);

    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    // C3 A9 decodes to E9, FF can start no sequence, and E2 82 is a three-byte sequence cut short,
    // which gives a single replacement character.
    const auto decoded = decodeUtf8("a\xC3\xA9\xFF"
                                    "b\xE2\x82");
    EXPECT_EQ(decoded, (std::vector<uint32_t>{'a', 0xE9, 0xFFFD, 'b', 0xFFFD}));

    std::string error;
    EXPECT_FALSE(Font::fromBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "junk", &error));
    EXPECT_NE(error.find("junk"), std::string::npos);
}

class TextDrawTest : public UiFixture {};

TEST_F(TextDrawTest, LayoutIsTheSameAtEveryWindowSizeAndGlyphsComeFromTheAtlas) {
    Object& label = element("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}});
    auto& text = label.addComponent<Text>();
    text.setText("Welcome back to the farm");
    text.fontSize = 40;
    text.alignment = TextAnchor::UpperCenter;
    frame();
    const TextLayout at1080 = text.layoutFor(rectOf(label).size().x);
    // This is a copy, since the next frame fills the list with other quads.
    const auto quads1080 = nf::render::FrameDrawList::of(runtime).ui;
    runtime.setScreenSize({640, 360});
    frame();
    const TextLayout at360 = text.layoutFor(rectOf(label).size().x);
    const auto quads360 = nf::render::FrameDrawList::of(runtime).ui;

    ASSERT_GE(at1080.lines.size(), 2u);
    ASSERT_EQ(at1080.lines.size(), at360.lines.size());
    // The widths are compared exactly: lines are measured in canvas pixels, so the window size
    // must not enter into them.
    for (size_t i = 0; i < at1080.lines.size(); ++i)
        EXPECT_EQ(at1080.lines[i].width, at360.lines[i].width);

    const auto atlas = text.font()->atlas();
    ASSERT_FALSE(quads1080.empty());
    size_t letters = 0;
    // Spaces take up width but have no ink, so they get no quad.
    for (uint32_t c : at1080.codepoints)
        letters += c != ' ';
    EXPECT_EQ(quads1080.size(), letters);
    for (const auto& q : quads1080) {
        EXPECT_EQ(q.texture, atlas);
        // Everything inside the label's box (upper-centre aligned text that wraps at its width).
        EXPECT_GE(q.corners[0].x, 810 - 1);
        EXPECT_LE(q.corners[1].x, 1110 + 1);
        EXPECT_LE(q.corners[2].y, 640 + 1);
    }
    // Glyphs drawn at a smaller scale are raster copies of their own, placed in the same spots.
    ASSERT_EQ(quads360.size(), quads1080.size());
    // At a height of 360 one window pixel covers 1080 / 360 = 3 canvas pixels, so a tolerance of 4
    // allows a shift of little more than one window pixel.
    for (size_t i = 0; i < quads360.size(); ++i)
        EXPECT_NEAR(quads360[i].corners[0].x, quads1080[i].corners[0].x, 4.0f);

    const uint32_t before = atlas->version;
    // Neither letter occurs in the earlier text, so both must be added to the atlas.
    text.setText("Zq");
    frame();
    EXPECT_GT(atlas->version, before) << "new glyphs change the atlas version";
    const uint32_t settled = atlas->version;
    frame();
    EXPECT_EQ(atlas->version, settled) << "known glyphs are not drawn again";
}

TEST_F(TextDrawTest, AlignmentPlacesTheLinesInTheBoxAndTruncateDropsWhatDoesNotFit) {
    Object& label = element("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200}});
    auto& text = label.addComponent<Text>();
    text.setText("Egg");
    text.fontSize = 40;
    const float width = text.font()->measureLine("Egg", 40);
    const float line = text.font()->lineHeight(40);
    // The box spans x 660..1260, y 440..640. Ink bounds are checked against the line's box with a
    // little slack for the glyphs' own side bearings and descenders.
    const struct {
        // These are the left and top of the line's box, not of the ink. For the lower right that
        // is one text width left of 1260 and one line height above 440.
        TextAnchor anchor;
        float left, top;
    } cases[] = {
        {TextAnchor::UpperLeft, 660, 640},
        {TextAnchor::MiddleCenter, 960 - width / 2, 540 + line / 2},
        {TextAnchor::LowerRight, 1260 - width, 440 + line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        text.alignment = c.anchor;
        frame();
        const auto& quads = nf::render::FrameDrawList::of(runtime).ui;
        ASSERT_EQ(quads.size(), 3u);
        float x0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& q : quads) {
            x0 = std::min(x0, q.corners[0].x);
            x1 = std::max(x1, q.corners[1].x);
            y1 = std::max(y1, q.corners[2].y);
        }
        EXPECT_NEAR(x0, c.left, 6);
        EXPECT_NEAR(x1, c.left + width, 6);
        // The ink may start anywhere inside the line's height but not above its top, give or take
        // a pixel.
        EXPECT_LE(y1, c.top + 1);
        EXPECT_GE(y1, c.top - line);
    }

    text.setText("one\ntwo\nthree\nfour\nfive\nsix");
    text.alignment = TextAnchor::UpperLeft;
    text.verticalOverflow = Text::VerticalOverflow::Truncate;
    frame();
    const size_t fitting = size_t(200 / line);
    // At least one line must be left over, or the count below would not show that anything was
    // dropped.
    ASSERT_LT(fitting, 6u);
    const std::vector<std::string> words{"one", "two", "three", "four", "five", "six"};
    size_t letters = 0;
    for (size_t i = 0; i < fitting; ++i)
        letters += words[i].size();
    EXPECT_EQ(nf::render::FrameDrawList::of(runtime).ui.size(), letters)
        << "only the lines that fit the box are drawn";
}

// Best fit: a text too big for its box is drawn at the largest size that fits (one line across its
// width, or wrapped lines within its height with no word split), never above its own size and
// never below its least size; the glyphs drawn stay inside the box.
TEST_F(TextDrawTest, BestFitShrinksToTheLargestSizeThatFitsBetweenItsBounds) {
    Object& label =
        element("Counter", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 60}});
    auto& text = label.addComponent<Text>();
    text.fontSize = 40;
    text.minFontSize = 12;
    text.bestFit = true;
    text.horizontalOverflow = Text::HorizontalOverflow::Overflow;
    auto font = text.font();
    const Vec2 box{150, 60};
    const struct {
        const char* text;
        bool shrinks;
    } oneLine[] = {{"12345", false}, {"2147483647", true}, {"-2147483648", true}};
    for (const auto& c : oneLine) {
        SCOPED_TRACE(c.text);
        text.setText(c.text);
        const float size = text.drawnFontSize(box);
        EXPECT_LE(font->measureLine(c.text, size), box.x + 0.01f);
        if (c.shrinks) {
            EXPECT_LT(size, 40);
            EXPECT_GT(font->measureLine(c.text, size + 0.5f), box.x) << "the largest size that fits";
        } else {
            EXPECT_EQ(size, 40);
        }
        frame();
        for (const auto& q : nf::render::FrameDrawList::of(runtime).ui) {
            EXPECT_GE(q.corners[0].x, 960 - 75 - 2);
            EXPECT_LE(q.corners[1].x, 960 + 75 + 2);
        }
    }
    // Never below the least size: a text that cannot fit then runs over.
    text.setText("1234567890123456789012345678901234567890");
    EXPECT_EQ(text.drawnFontSize(box), 12);
    text.bestFit = false;
    text.setText("2147483647");
    EXPECT_EQ(text.drawnFontSize(box), 40) << "without best fit a text keeps its size";

    // Wrapped: the lines fit the height and no word is split between letters.
    text.bestFit = true;
    text.horizontalOverflow = Text::HorizontalOverflow::Wrap;
    text.setText("Bigger house: more income");
    const Vec2 tall{150, 130};
    const float wrapped = text.drawnFontSize(tall);
    EXPECT_LT(wrapped, 40);
    const TextLayout lines = text.drawnLayout(tall);
    EXPECT_LE(lines.height, tall.y + 0.5f);
    EXPECT_FALSE(splitsAWord(lines));
    EXPECT_TRUE(splitsAWord(font->layout("Chickens", 40, font->measureLine("Chic", 40))));
}

TEST_F(TextDrawTest, GlyphsDrawnBeforeTheAtlasGrewPointAtTheirFinalPlace) {
    // Big letters that cannot all fit the atlas as it starts: it grows while this frame draws.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    Object& label = element("Banner", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& text = label.addComponent<Text>();
    text.setText(letters);
    text.fontSize = 120;
    // Without wrapping, the quads come one for each letter in the order of the string, which lets
    // the loop below pair them by index.
    text.horizontalOverflow = Text::HorizontalOverflow::Overflow;
    auto font = text.font();
    const int heightBefore = font->atlas()->height;
    frame();
    // If the atlas had not grown, the checks that follow would prove nothing.
    ASSERT_GT(font->atlas()->height, heightBefore);
    const auto& quads = nf::render::FrameDrawList::of(runtime).ui;
    ASSERT_EQ(quads.size(), letters.size());
    const float w = float(font->atlas()->width), h = float(font->atlas()->height);
    for (size_t i = 0; i < letters.size(); ++i) {
        AtlasGlyph g;
        ASSERT_TRUE(font->glyph(uint32_t(letters[i]), 120, g));
        // Corner 3 is the top left and corner 1 the bottom right, with v growing downward. The
        // division uses the final height: a glyph at y 64 has v 0.25 in an atlas 256 high but
        // 0.125 once it is 512 high, so a value kept from before the growth would fail.
        EXPECT_FLOAT_EQ(quads[i].uv[3].x, float(g.x) / w) << letters[i];
        EXPECT_FLOAT_EQ(quads[i].uv[3].y, float(g.y) / h) << letters[i];
        EXPECT_FLOAT_EQ(quads[i].uv[1].y, float(g.y + g.height) / h) << letters[i];
    }
}

} // namespace
} // namespace nf::ui::testing
