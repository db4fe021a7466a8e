#pragma once
// Graphics: what the UI draws. A graphic covers its object's rectangle, has a colour and, when it
// is a raycast target, takes the pointer: a press on it goes to the UI, not to the farm behind.
// Images draw sprites (simple, nine-sliced for panel frames, or filled for progress bars); text
// lives in Text.h.

#include "engine/core/Animatable.h"
#include "engine/render/DrawList.h"
#include "engine/ui/LayoutKey.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nf::ui {

// Where one graphic draws: the canvas's quad list, the clip of the masks above it, the alpha of
// its canvas groups and the canvas scale (for crisp glyphs).
struct DrawContext {
    std::vector<render::Quad>* quads = nullptr;
    render::ClipRect clip;
    float alpha = 1;
    float canvasScale = 1;
};

class Graphic : public Component, public ColorAnimatable, public LayoutInputs {
public:
    static void describe(ComponentType& type);

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Colour and alpha tracks of animation clips drive the colour.
    Color animatedColor() const override { return color; }
    void setAnimatedColor(Color c) override { color = c; }

    // A multiplier over the colour that widgets set for their pressed and disabled looks.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }

    RectTransform* rectTransform() const { return object().getComponent<RectTransform>(); }

    virtual void emit(DrawContext& context, const RectTransform& rect) = 0;
    // Sizes this graphic asks of a layout on an axis (0 x, 1 y); false when it has no opinion.
    // A graphic that gives layout sizes adds to the key what they are made of.
    void addLayoutInputs(LayoutKey&) const override {}
    virtual bool layoutSizes(int axis, const RectTransform& rect, RectTransform::LayoutSizes& out) {
        (void)axis, (void)rect, (void)out;
        return false;
    }
    // Whether a point of the object's own space takes the pointer (the rectangle by default).
    virtual bool hitTest(const RectTransform& rect, Vec2 local) const { return rect.rect().contains(local); }

protected:
    Color drawColor(const DrawContext& context) const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * context.alpha};
    }
    // One quad over `local` (own-space rectangle) with texture coordinates u0..u1, v0..v1 (v from
    // the texture's top), transformed into canvas pixels.
    static void pushQuad(DrawContext& context, const RectTransform& rect, Rect local,
                         const std::shared_ptr<render::Texture>& texture, float u0, float v0, float u1,
                         float v1, Color color, bool grey);

private:
    Color tint_{1, 1, 1, 1};
};

class Image : public Cloneable<Image, Graphic>, public SpriteAnimatable {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Image";

    std::shared_ptr<const render::Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0: fills from the left (or bottom); 1: from the right (or top).
    int fillOrigin = 0;
    // Sliced borders drawn this many times their size in canvas pixels per sprite pixel at 100 ppu.
    float pixelsPerUnitMultiplier = 1;
    // Drawn through the grey material (a HUD button at night).
    bool grey = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    // Shown instead of `sprite` while set (a button's pressed sprite).
    void setOverrideSprite(std::shared_ptr<const render::Sprite> s) { override_ = std::move(s); }
    const std::shared_ptr<const render::Sprite>& activeSprite() const {
        return override_ ? override_ : sprite;
    }
    // Sizes the rectangle to the sprite's own size.
    void setNativeSize();
    // The sprite's size in canvas pixels (a sprite at 100 pixels per unit maps one to one).
    Vec2 spriteSize() const;

    void emit(DrawContext& context, const RectTransform& rect) override;
    bool layoutSizes(int axis, const RectTransform& rect, RectTransform::LayoutSizes& out) override;
    void addLayoutInputs(LayoutKey& key) const override;
    // Sprite tracks of animation clips (a tapping hand, a blinking badge) change the sprite.
    void setAnimatedSprite(std::shared_ptr<const render::Sprite> s) override { sprite = std::move(s); }

private:
    void emitSimple(DrawContext& context, const RectTransform& rect, Rect area);
    void emitSliced(DrawContext& context, const RectTransform& rect);

    float fillAmount_ = 1;
    std::shared_ptr<const render::Sprite> override_;
};

} // namespace nf::ui
