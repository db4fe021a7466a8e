#pragma once
// Text: a string drawn in a font at a size, aligned in its rectangle, wrapped at its width or left
// to run over. With best fit it is drawn smaller, down to a least size, where its own size would
// not fit its rectangle (a counter of ten digits in a pill made for five).
//
// The font is found by name among the fonts the UI knows (UiSystem::registerFont); an empty or
// unknown name takes the default font. Texts do not take the pointer unless a template says so,
// so a label never keeps a tap from the button or the farm beneath it.

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <array>

namespace nf::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Fractions of the free room before the content: x from the left, y from the top.
float anchorFractionX(TextAnchor anchor);
float anchorFractionY(TextAnchor anchor);

class Text : public Cloneable<Text, Graphic> {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Text";
    Text() { raycastTarget = false; }

    std::string fontName;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    float lineSpacing = 1;
    // Best fit: the largest size from fontSize down to minFontSize at which the text fits its
    // rectangle (its width on one line when it does not wrap; its lines within the height when it
    // wraps). Below minFontSize it is drawn at minFontSize and may run over.
    bool bestFit = false;
    float minFontSize = 12;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // The font in use (none until a font is registered with the UI).
    std::shared_ptr<Font> font() const;
    // The lines at its own size in a rectangle of `width` (wrapping only when the text wraps).
    TextLayout layoutFor(float width) const;
    // The size it is drawn at in a rectangle of `size` (fontSize unless best fit shrinks it), and
    // its lines at that size.
    float drawnFontSize(Vec2 size) const;
    TextLayout drawnLayout(Vec2 size) const;
    // Unwrapped width, and the height at `width`.
    float preferredWidth() const;
    float preferredHeight(float width) const;

    void emit(DrawContext& context, const RectTransform& rect) override;
    bool layoutSizes(int axis, const RectTransform& rect, RectTransform::LayoutSizes& out) override;
    void addLayoutInputs(LayoutKey& key) const override;

private:
    TextLayout layoutAt(float size, float width) const;
    float fittingSize(Vec2 size) const;

    std::string text_;
    // The last layout, kept while text, font, size and width stay the same.
    mutable TextLayout cached_;
    mutable std::string cachedText_;
    mutable const Font* cachedFont_ = nullptr;
    mutable float cachedSize_ = -1, cachedWidth_ = -1, cachedSpacing_ = -1;
    mutable bool cachedWrap_ = false;
    mutable float preferredWidth_ = 0;
    mutable std::string preferredText_;
    mutable const Font* preferredFont_ = nullptr;
    mutable float preferredSize_ = -1, preferredSpacing_ = -1;
    // The last best-fit size and what it was found for.
    mutable float fitSize_ = 0;
    mutable std::string fitText_;
    mutable const Font* fitFont_ = nullptr;
    mutable std::array<float, 5> fitKey_{};
    mutable bool fitWrap_ = false;
};

} // namespace nf::ui
