#pragma once
// Sprite renderers draw a sprite at their object's placement into the frame's world list, tinted
// by a colour, with per-renderer material parameters: "_FillPhase" (0..1) blends the sprite toward
// "_FillColor" (the hit flash). Draw order: lower `sortingOrder` first, then larger depth (z) first,
// then the order objects were made in. A renderer without a sprite draws a solid quad of `size` when
// `size` is set, which is handy for placeholders and shadows.

#include "engine/core/Animatable.h"
#include "engine/core/ComponentList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

#include <memory>
#include <string_view>

namespace nf {

class SpriteRenderer : public Cloneable<SpriteRenderer>, public ColorAnimatable, public SpriteAnimatable {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& other);
    static void describe(ComponentType& type);

    const std::shared_ptr<const render::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const render::Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }

    // Material parameters by name. Unknown names are kept and ignored by drawing.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setColor(std::string_view name, Color value);
    Color getColor(std::string_view name) const;
    float fillPhase() const { return fillPhase_; }
    Color fillColor() const { return fillColor_; }

    // The quad for the current placement; false when there is nothing to draw.
    bool makeQuad(render::Quad& quad) const;

    Color animatedColor() const override { return color_; }
    void setAnimatedColor(Color color) override { color_ = color; }
    void setAnimatedSprite(std::shared_ptr<const render::Sprite> sprite) override {
        sprite_ = std::move(sprite);
    }

    static constexpr std::string_view kTypeName = "SpriteRenderer";
    size_t& systemSlot() { return slot_.value; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<const render::Sprite> sprite_;
    Color color_{1, 1, 1, 1};
    int sortingOrder_ = 0;
    bool flipX_ = false;
    Vec2 size_{0, 0};
    float fillPhase_ = 0;
    Color fillColor_{1, 1, 1, 1};
    ListSlot slot_;
};

// The global 2D light: the world is drawn multiplied by its colour times its intensity (night dims
// it). The first active light counts; without one the world is drawn at full light.
class Light2D : public Cloneable<Light2D> {
public:
    static void describe(ComponentType& type);
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0 ? 0 : intensity; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    static constexpr std::string_view kTypeName = "Light2D";
    size_t& systemSlot() { return slot_.value; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float intensity_ = 1;
    Color color_{1, 1, 1, 1};
    ListSlot slot_;
};

} // namespace nf
