/*
 * Measures a string for layout and draws it as one textured quad per glyph. layoutAt() breaks the
 * text into lines at a given size and keeps the last result; the best-fit search, the preferred
 * height and emit() all go through it. Layout asks layoutSizes(), which measures at fontSize,
 * while emit() first lets drawnFontSize() choose a smaller size if best fit is on. The caches
 * compare the text and style they were made for, so changing a public field needs no reset call.
 * Const methods write these caches, so one Text must not be measured from two threads at once.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nf::ui {

// The right-hand anchors take the default branch.
float anchorFractionX(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    default:
        return 1;
    }
}

float anchorFractionY(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    default:
        return 1;
    }
}

void Text::describe(ComponentType& type) {
    Graphic::describe(type);
    type.property("text", &Text::setText);
    type.field("font", &Text::fontName);
    type.field("fontSize", &Text::fontSize);
    type.field("alignment", &Text::alignment);
    type.field("horizontalOverflow", &Text::horizontalOverflow);
    type.field("verticalOverflow", &Text::verticalOverflow);
    type.field("lineSpacing", &Text::lineSpacing);
    type.field("bestFit", &Text::bestFit);
    type.field("minFontSize", &Text::minFontSize);
}

// bestFit and minFontSize are left out because layoutSizes() measures at fontSize, whatever size
// best fit picks.
void Text::addLayoutInputs(LayoutKey& key) const {
    key.add(std::string_view(text_));
    key.add(std::string_view(fontName));
    // The name alone is not enough: it can resolve to another font once one is registered under
    // it.
    key.add(font().get());
    key.add(fontSize);
    key.add(int(alignment));
    key.add(int(horizontalOverflow));
    key.add(int(verticalOverflow));
    key.add(lineSpacing);
}

// Looked up anew on each call and null without a UiSystem, so callers must cope with having no
// font.
std::shared_ptr<Font> Text::font() const {
    if (auto* ui = runtime().findSystem<UiSystem>())
        return ui->font(fontName);
    return nullptr;
}

TextLayout Text::layoutFor(float width) const {
    return layoutAt(fontSize, width);
}

TextLayout Text::layoutAt(float size, float width) const {
    const auto f = font();
    if (!f || !(size > 0))
        return {};
    const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    // The width counts only for wrapped text; unwrapped text keeps its cached lines when the
    // rectangle is resized.
    if (cachedFont_ != f.get() || cachedText_ != text_ || cachedSize_ != size ||
        cachedSpacing_ != lineSpacing || cachedWrap_ != wrap || (wrap && cachedWidth_ != width)) {
        // A wrapping text in a rectangle of no width would put one letter per line; treat a
        // non-positive width as no width limit instead.
        cached_ = f->layout(text_, size, wrap && width > 0 ? width : 0, lineSpacing);
        cachedFont_ = f.get();
        cachedText_ = text_;
        cachedSize_ = size;
        cachedSpacing_ = lineSpacing;
        cachedWrap_ = wrap;
        cachedWidth_ = width;
    }
    return cached_;
}

// Returns fontSize at once when there is nothing to shrink, including when minFontSize is not
// below it.
float Text::drawnFontSize(Vec2 size) const {
    if (!bestFit || !(fontSize > minFontSize) || text_.empty())
        return fontSize;
    const auto f = font();
    const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    if (fitFont_ == f.get() && fitText_ == text_ &&
        fitKey_ == std::array<float, 5>{fontSize, minFontSize, lineSpacing, size.x, size.y} &&
        fitWrap_ == wrap)
        return fitSize_;
    // The answer has its own cache because the search lays the text out at several sizes, and each
    // one replaces the layout held in cached_.
    fitFont_ = f.get();
    fitText_ = text_;
    fitKey_ = {fontSize, minFontSize, lineSpacing, size.x, size.y};
    fitWrap_ = wrap;
    fitSize_ = fittingSize(size);
    return fitSize_;
}

float Text::fittingSize(Vec2 size) const {
    // A wrapped text fits when its lines fit the height and none of them splits a word.
    const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    // The small allowances keep rounding from rejecting a text that exactly fills its rectangle.
    // Height is tested only for wrapped text.
    const auto fits = [&](float s) {
        const TextLayout l = layoutAt(s, size.x);
        return l.width <= size.x + 0.01f && (!wrap || (l.height <= size.y + 0.5f && !splitsAWord(l)));
    };
    if (fits(fontSize))
        return fontSize;
    // Widths grow in step with the size, so one line shrinks in one step; wrapped lines are
    // searched in half-pixel steps.
    float low = minFontSize, high = fontSize;
    if (!wrap) {
        const float wide = layoutAt(fontSize, size.x).width;
        // Scales by the ratio of widths and rounds down to half a pixel: size 40, measured 210
        // wide in a rectangle of 150, gives 28.57 and so 28.5. If that does not fit, it becomes
        // the upper end of the search.
        const float guess = wide > 0 ? std::floor(fontSize * size.x / wide * 2) / 2 : fontSize;
        if (guess >= minFontSize && fits(guess))
            return guess;
        high = std::min(high, std::max(guess, minFontSize));
    }
    // `low` moves only to sizes that fit and `high` only to sizes that do not. Between 12 and 36
    // the first try is 24, then 30 if it fits or 18 if not.
    while (high - low > 0.5f) {
        const float mid = std::floor((low + high) / 2 * 2) / 2;
        (fits(mid) ? low : high) = mid;
    }
    // May be minFontSize without having been tried; the text can then run over.
    return low;
}

TextLayout Text::drawnLayout(Vec2 size) const {
    return layoutAt(drawnFontSize(size), size.x);
}

float Text::preferredWidth() const {
    const auto f = font();
    if (!f || !(fontSize > 0))
        return 0;
    // Asked by every layout pass; the unwrapped width changes only with the text and its style.
    if (preferredFont_ != f.get() || preferredText_ != text_ || preferredSize_ != fontSize ||
        preferredSpacing_ != lineSpacing) {
        // Asks the font directly, with 0 for no width limit, so that the wrapped lines held in
        // cached_ are not thrown out.
        preferredWidth_ = f->layout(text_, fontSize, 0, lineSpacing).width;
        preferredFont_ = f.get();
        preferredText_ = text_;
        preferredSize_ = fontSize;
        preferredSpacing_ = lineSpacing;
    }
    return preferredWidth_;
}

float Text::preferredHeight(float width) const {
    return layoutFor(width).height;
}

bool Text::layoutSizes(int axis, const RectTransform& rect, RectTransform::LayoutSizes& out) {
    out.min = 0;
    out.flexible = 0;
    // The height depends on the rectangle's present width, so the width has to be settled before
    // axis 1 is asked for.
    out.preferred = axis == 0 ? preferredWidth() : preferredHeight(rect.rect().width);
    return true;
}

void Text::emit(DrawContext& context, const RectTransform& rect) {
    const auto f = font();
    if (!f || text_.empty() || !(fontSize > 0))
        return;
    const Rect r = rect.rect();
    const float size = drawnFontSize(r.size());
    const TextLayout layout = layoutAt(size, r.width);
    size_t lineCount = layout.lines.size();
    if (verticalOverflow == VerticalOverflow::Truncate) {
        // Half a pixel of slack saves a last line that misses by rounding: a height of 100 with
        // lines of 33.5 still shows three. The lower bounds prevent division by zero and a
        // negative count turned into a huge size_t.
        const float room = r.height + 0.5f;
        lineCount =
            std::min(lineCount, size_t(std::max(0.0f, std::floor(room / std::max(1.0f, layout.lineHeight)))));
    }
    if (lineCount == 0)
        return;
    const float blockHeight = float(lineCount) * layout.lineHeight;
    // y grows upwards. A block of 40 in a height of 100, aligned to the middle, starts 30 below
    // the top edge. A block taller than the rectangle makes the free room negative and runs over
    // both edges equally.
    const float top = r.y + r.height - (r.height - blockHeight) * anchorFractionY(alignment);
    // Glyphs are rasterised at window resolution and scaled back by k: size 20 at canvas scale 1.5
    // gives 30 raster pixels, and a glyph 15 of them wide covers 10 canvas pixels. Because k uses
    // the clamped value, text beyond the limits keeps its drawn size.
    const int pixelSize = std::clamp(int(std::lround(size * context.canvasScale)), 4, 256);
    const float k = float(pixelSize) / size; // raster pixels per canvas pixel
    const Color c = drawColor(context);
    const auto& atlas = f->atlas();
    for (size_t li = 0; li < lineCount; ++li) {
        const TextLine& line = layout.lines[li];
        const float baseline = top - layout.ascent - float(li) * layout.lineHeight;
        float pen = r.x + (r.width - line.width) * anchorFractionX(alignment);
        for (size_t i = line.begin; i < line.end; ++i) {
            const uint32_t cp = layout.codepoints[i];
            // The first glyph of a line has no neighbour there, so the pair split by a line break
            // is not kerned.
            if (i > line.begin)
                pen += f->kerning(layout.codepoints[i - 1], cp, size);
            AtlasGlyph g;
            if (f->glyph(cp, pixelSize, g)) {
                // offsetY counts downwards from the baseline, so offset plus height gives the
                // lower edge of the box.
                const Rect box{pen + float(g.offsetX) / k, baseline - float(g.offsetY + g.height) / k,
                               float(g.width) / k, float(g.height) / k};
                const float w = float(atlas->width), h = float(atlas->height);
                pushQuad(context, rect, box, atlas, float(g.x) / w, float(g.y) / h, float(g.x + g.width) / w,
                         float(g.y + g.height) / h, c, false);
            }
            // Moves on even when no quad was drawn, which keeps the gap of a character without a
            // picture. It uses `size`, not pixelSize, so rounding the raster size does not add up
            // along the line.
            pen += f->advance(cp, size);
        }
    }
}

} // namespace nf::ui
