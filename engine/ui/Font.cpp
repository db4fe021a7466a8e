/*
 * Turns a TrueType file into text metrics, wrapped lines and glyph pixels. Bytes enter through
 * fromBytes, which checks the table directory before stb_truetype sees it and keeps the buffer for
 * the font's lifetime. Measuring and layout decode UTF-8 to codepoints, then sum advances and
 * kerning scaled from font units, and never touch the atlas. Drawing goes through glyph, which
 * looks in its caches, asks place for room and rasterises on a miss. That can grow or clear the
 * shared atlas, so rectangles handed out earlier hold only while generation_ stays the same.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// The rasteriser is compiled here once, with internal linkage so it can never clash with another
// copy elsewhere in the program.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace nf::ui {

namespace {
constexpr int kAtlasWidth = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr uint32_t kReplacement = 0xFFFD;

bool isSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Reads a big-endian number, most significant byte first, as TrueType stores them. The caller must
// have checked that at + bytes lies inside the buffer, and more than four bytes would not fit the
// result.
uint32_t readBig(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[at + size_t(i)];
    return v;
}

// The rasteriser trusts the file's offsets. Fonts ship inside our own package, but a truncated or
// mangled file must fail here rather than send it reading past the end: every table it lists has
// to lie inside the file.
bool tableDirectoryFits(const std::vector<uint8_t>& b) {
    if (b.size() < 12)
        return false;
    const size_t tables = readBig(b, 4, 2);
    // The header takes 12 bytes and a table record 16, so a font with 10 tables needs at least 172
    // bytes before any record may be read.
    if (tables == 0 || 12 + tables * 16 > b.size())
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = 12 + i * 16;
        // The sum is taken in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 with length
        // 0x20 would come out as 0x10 and pass the check.
        const uint64_t offset = readBig(b, record + 8, 4), length = readBig(b, record + 12, 4);
        if (offset + length > b.size())
            return false;
    }
    return true;
}
} // namespace

// The parsed font keeps a pointer into the bytes it was initialised from, so Font::bytes_ must
// stay alive and unchanged as long as this does. The three metrics are in font units and are
// multiplied by emScale on use.
struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float emScale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

// Reads the sequence length from the lead byte, then gathers the continuation bytes. A byte that
// cannot start a sequence costs one mark and one step, so the loop always moves forward.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes a single mark, and decoding stops
        // there instead of reading past the end.
        if (i + size_t(extra) >= s.size()) {
            out.push_back(kReplacement);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // A continuation byte adds its low six bits. For E2 82 AC the value goes 0x2, 0x82,
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded in its
            // own right: C3 followed by 'A' gives a mark and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string name, std::string* error) {
    // A copy, because name has been moved into the font by the time the later failures build their
    // messages.
    const std::string label = name;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error)
            *error = "font \"" + label + "\": " + why;
        return nullptr;
    };
    if (!tableDirectoryFits(bytes))
        return fail("not a TrueType file (its table directory does not fit the file)");
    std::shared_ptr<Font> font(new Font());
    // The bytes move to their final home before stbtt_InitFont runs, since info will point into
    // that buffer.
    font->bytes_ = std::move(bytes);
    font->name_ = std::move(name);
    font->impl_ = std::make_unique<Impl>();
    const int offset = stbtt_GetFontOffsetForIndex(font->bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, font->bytes_.data(), offset))
        return fail("not a TrueType font");
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                          &font->impl_->lineGap);
    // Descent is negative below the baseline, so the difference is the full height: 800 and -200
    // give 1000. Zero or less would leave lines with no height to stack by.
    if (font->impl_->ascent - font->impl_->descent <= 0)
        return fail("the font has no usable line metrics");
    font->atlas_ = std::make_shared<render::Texture>();
    font->atlas_->id = render::Texture::nextId();
    font->atlas_->name = "glyphs:" + font->name_;
    font->atlas_->width = kAtlasWidth;
    // The atlas starts small and fully transparent; grow doubles it when the shelves run out.
    font->atlas_->height = 256;
    font->atlas_->rgba.assign(size_t(kAtlasWidth) * 256 * 4, 0);
    font->atlas_->version = 1;
    return font;
}

std::shared_ptr<Font> Font::fromFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open font file " + file.string();
        return nullptr;
    }
    // An empty or unreadable body gives too few bytes for a table directory, so fromBytes reports
    // it.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(std::move(bytes), file.stem().string(), error);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Font::~Font() = default;

float Font::ascent(float size) const {
    return float(impl_->ascent) * impl_->emScale(size);
}
float Font::descent(float size) const {
    return float(impl_->descent) * impl_->emScale(size);
}
float Font::lineHeight(float size) const {
    // With ascent 800, descent -200, gap 90 and 1000 units to the em, size 20 gives 1090 * 0.02 =
    // 21.8.
    return float(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale(size);
}

bool Font::hasGlyph(uint32_t codepoint) const {
    // Index 0 is the glyph TrueType reserves for missing characters.
    return stbtt_FindGlyphIndex(&impl_->info, int(codepoint)) != 0;
}

float Font::advance(uint32_t codepoint, float size) const {
    if (codepoint == '\n' || codepoint == '\r')
        return 0;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, int(codepoint), &adv, &lsb);
    return float(adv) * impl_->emScale(size);
}

float Font::kerning(uint32_t left, uint32_t right, float size) const {
    return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->emScale(size);
}

float Font::measureLine(std::string_view utf8, float size) const {
    float width = 0;
    uint32_t previous = 0;
    for (uint32_t c : decodeUtf8(utf8)) {
        if (c == '\n')
            break;
        if (previous)
            width += kerning(previous, c, size);
        width += advance(c, size);
        previous = c;
    }
    return width;
}

bool splitsAWord(const TextLayout& layout) {
    const auto& cps = layout.codepoints;
    for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
        const size_t end = layout.lines[i].end, next = layout.lines[i + 1].begin;
        // A break at a space or a newline leaves the next line starting after it.
        if (end == next && end > 0 && end < cps.size() && !isSpace(cps[end - 1]) && !isSpace(cps[end]) &&
            cps[end] != '\n')
            return true;
    }
    return false;
}

// Greedy wrapping in one pass: width follows the current line, and the line is closed when the
// next visible character would pass wrapWidth. Lines are index ranges into out.codepoints, so
// dropped spaces and newlines stay in that array but belong to no line.
TextLayout Font::layout(std::string_view utf8, float size, float wrapWidth, float lineSpacing) const {
    TextLayout out;
    out.codepoints = decodeUtf8(utf8);
    out.lineHeight = lineHeight(size) * lineSpacing;
    out.ascent = ascent(size);
    const auto& cps = out.codepoints;

    // Width of cps[from, to) as one run.
    auto runWidth = [&](size_t from, size_t to) {
        float w = 0;
        for (size_t i = from; i < to; ++i) {
            // Kerning counts only between characters of the same run, so a line's first character
            // is not shifted by the one that ended the line before.
            if (i > from)
                w += kerning(cps[i - 1], cps[i], size);
            w += advance(cps[i], size);
        }
        return w;
    };
    auto pushLine = [&](size_t from, size_t to) {
        // Trailing spaces take no room on a line.
        size_t end = to;
        while (end > from && isSpace(cps[end - 1]))
            --end;
        TextLine line{from, end, runWidth(from, end)};
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    };

    size_t lineStart = 0;
    size_t breakAt = SIZE_MAX; // index of the last space on the current line
    float width = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            pushLine(lineStart, i);
            lineStart = i + 1;
            breakAt = SIZE_MAX;
            width = 0;
            continue;
        }
        float step = advance(c, size) + (i > lineStart ? kerning(cps[i - 1], c, size) : 0);
        // Spaces never force a break; they may hang past the edge and pushLine trims them.
        // Requiring i > lineStart puts at least one character on a line, so a wrapWidth narrower
        // than a letter still makes progress. The 0.01 absorbs rounding in the sum.
        if (wrapWidth > 0 && !isSpace(c) && i > lineStart && width + step > wrapWidth + 0.01f) {
            // With 10-wide characters and a wrapWidth of 35, "ab cd" overflows at 'c' (30 + 10).
            // The break goes back to the space at 2, giving "ab", and the next line starts at 3.
            if (breakAt != SIZE_MAX && breakAt >= lineStart) {
                pushLine(lineStart, breakAt);
                lineStart = breakAt + 1;
            } else {
                pushLine(lineStart, i);
                lineStart = i;
            }
            while (lineStart < i && isSpace(cps[lineStart]))
                ++lineStart;
            breakAt = SIZE_MAX;
            // Letters between the break and i move to the new line and are measured afresh. The
            // step is redone too, because c may now be first and lose its kerning.
            width = runWidth(lineStart, i);
            step = advance(c, size) + (i > lineStart ? kerning(cps[i - 1], c, size) : 0);
        }
        if (isSpace(c))
            breakAt = i;
        width += step;
    }
    // Empty text still gets one line, and "a\n" gets two, so the height includes the empty line
    // after a final newline.
    if (lineStart < cps.size() || out.lines.empty() || (!cps.empty() && cps.back() == '\n'))
        pushLine(lineStart, cps.size());
    out.height = float(out.lines.size()) * out.lineHeight;
    return out;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph, with a one pixel gap so
// neighbours do not bleed into each other when sampled. False means too wide for the atlas, or no
// room left at its largest height.
bool Font::place(int width, int height, int& x, int& y) {
    if (width + 2 > atlas_->width)
        return false;
    if (shelfX_ + width + 1 > atlas_->width) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + 1 > atlas_->height) {
        if (atlas_->height >= kAtlasMaxHeight)
            return false;
        grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

void Font::grow() {
    // Rows are kept where they are, so glyphs already placed keep their pixel rectangles.
    atlas_->height *= 2;
    // The width does not change, so row offsets stay valid and the new transparent rows simply
    // follow the old ones.
    atlas_->rgba.resize(size_t(atlas_->width) * size_t(atlas_->height) * 4, 0);
    ++atlas_->version;
    // Texture coordinates are fractions of the height: pixel row 128 is v 0.5 at height 256 but
    // 0.25 at 512, so quads built earlier would sample the wrong place.
    ++generation_;
}

// Results are cached by codepoint and pixel size, so the same letter at two sizes takes two
// places. Glyphs that yield nothing are remembered in blank_ to avoid measuring them again.
bool Font::glyph(uint32_t codepoint, int pixelSize, AtlasGlyph& out) {
    const auto key = std::make_pair(codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        out = it->second;
        return true;
    }
    if (blank_.count(key))
        return false;
    const float scale = impl_->emScale(float(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) {
        blank_[key] = true;
        return false;
    }
    int ax = 0, ay = 0;
    if (!place(w, h, ax, ay)) {
        // Full at its largest: start over. Text drawn this frame re-adds what it needs.
        log::warning("glyph atlas of ", name_, " is full; clearing it");
        glyphs_.clear();
        blank_.clear();
        std::fill(atlas_->rgba.begin(), atlas_->rgba.end(), uint8_t(0));
        shelfX_ = shelfY_ = 1;
        shelfHeight_ = 0;
        ++atlas_->version;
        ++generation_;
        // The atlas is empty now, so a second failure means the glyph is too big for it at any
        // time, and it is remembered as blank.
        if (!place(w, h, ax, ay)) {
            blank_[key] = true;
            return false;
        }
    }
    std::vector<unsigned char> coverage(size_t(w) * size_t(h));
    stbtt_MakeCodepointBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, int(codepoint));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            uint8_t* p = &atlas_->rgba[(size_t(ay + row) * size_t(atlas_->width) + size_t(ax + col)) * 4];
            // White with coverage in alpha lets the quad's colour decide the text colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[size_t(row) * size_t(w) + size_t(col)];
        }
    // New pixels need a new version, but glyphs already placed have not moved, so the generation
    // stays.
    ++atlas_->version;
    AtlasGlyph g{ax, ay, w, h, x0, y0};
    glyphs_[key] = g;
    out = g;
    return true;
}

} // namespace nf::ui
