#pragma once
// Fonts for the UI: metrics and line breaking from a TrueType file, and a glyph atlas that grows as
// new glyphs are drawn.
//
// Measurement works in canvas pixels at the text's own size and never depends on the window, so
// wrapping and layouts are the same headless and on screen. Only rasterising looks at the window:
// glyphs are drawn at the size they will have on screen (size x canvas scale) so they stay crisp,
// and the quads are sized back into canvas pixels.

#include "engine/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf::ui {

// One laid-out line: a range of `TextLayout::codepoints` and its advance width.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
};

struct TextLayout {
    std::vector<uint32_t> codepoints;
    std::vector<TextLine> lines;
    float lineHeight = 0; // distance between baselines
    float ascent = 0;     // baseline of the first line below the top
    float width = 0;      // widest line
    float height = 0;     // lines x lineHeight
};

// Whether a line of the layout ends inside a word (a word wider than the wrap width was split
// between letters).
bool splitsAWord(const TextLayout& layout);

// Where a glyph sits in the atlas and how it hangs from the pen position (pixels at raster size,
// y down from the baseline as the rasteriser gives it).
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
};

class Font {
public:
    // None, with `error` saying why, when the bytes are not a usable TrueType font.
    static std::shared_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string name, std::string* error);
    static std::shared_ptr<Font> fromFile(const std::filesystem::path& file, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }

    // Metrics at `size` (the em size in canvas pixels).
    float ascent(float size) const;
    float descent(float size) const; // negative: below the baseline
    float lineHeight(float size) const;
    float advance(uint32_t codepoint, float size) const;
    // Whether the font draws `codepoint` itself (not the box of a missing glyph).
    bool hasGlyph(uint32_t codepoint) const;
    float kerning(uint32_t left, uint32_t right, float size) const;
    // Width of a single line of text (no wrapping; a newline ends the measured part).
    float measureLine(std::string_view utf8, float size) const;

    // Breaks `utf8` into lines. With wrapWidth > 0 lines break at spaces so that none is wider
    // than wrapWidth; a word wider than that on its own is broken between letters. Newlines always
    // break. Spaces where a line wraps are not part of either line.
    TextLayout layout(std::string_view utf8, float size, float wrapWidth, float lineSpacing = 1) const;

    // The glyph drawn at `pixelSize`, rasterised into the atlas on first use. False for a glyph
    // with nothing to draw (a space).
    bool glyph(uint32_t codepoint, int pixelSize, AtlasGlyph& out);
    // White pixels with the coverage in alpha; its version changes whenever it grows or gains glyphs.
    const std::shared_ptr<render::Texture>& atlas() const { return atlas_; }
    // Changes whenever glyphs already placed move or vanish (the atlas grew or was cleared), so
    // quads made before it changed are stale.
    uint32_t layoutGeneration() const { return generation_; }

private:
    Font() = default;
    bool place(int width, int height, int& x, int& y);
    void grow();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<render::Texture> atlas_;
    std::map<std::pair<uint32_t, int>, AtlasGlyph> glyphs_;
    std::map<std::pair<uint32_t, int>, bool> blank_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    uint32_t generation_ = 0;
};

// Decodes UTF-8; malformed bytes read as U+FFFD so that bad text shows as a mark, not a crash.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace nf::ui
