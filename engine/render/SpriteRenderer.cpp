/*
 * Turns a sprite, its tint and its object's transform into one textured quad, and registers
 * renderers and lights with the WorldRenderer while they are enabled. The WorldRenderer calls
 * makeQuad during its render pass and takes the position, order and id for sorting separately.
 * Material parameters set by name end up in the same fields that makeQuad copies into the quad.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/WorldRenderer.h"

#include <cmath>

namespace nf {

// The list slot is left at its default because it describes the original's place in the
// WorldRenderer's list, not the copy's. A new field must be added here by hand or clones will lose
// it.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Cloneable<SpriteRenderer>(other), ColorAnimatable(), SpriteAnimatable(), sprite_(other.sprite_),
      color_(other.color_), sortingOrder_(other.sortingOrder_), flipX_(other.flipX_), size_(other.size_),
      fillPhase_(other.fillPhase_), fillColor_(other.fillColor_) {}

void SpriteRenderer::describe(ComponentType& type) {
    type.field("sprite", &SpriteRenderer::sprite_);
    type.field("color", &SpriteRenderer::color_);
    type.field("sortingOrder", &SpriteRenderer::sortingOrder_);
    type.field("flipX", &SpriteRenderer::flipX_);
    type.field("size", &SpriteRenderer::size_);
    type.field("_FillPhase", &SpriteRenderer::fillPhase_);
    type.field("_FillColor", &SpriteRenderer::fillColor_);
}

void SpriteRenderer::setFloat(std::string_view name, float value) {
    if (name == "_FillPhase")
        fillPhase_ = value < 0 ? 0 : (value > 1 ? 1 : value);
}

float SpriteRenderer::getFloat(std::string_view name) const {
    return name == "_FillPhase" ? fillPhase_ : 0;
}

void SpriteRenderer::setColor(std::string_view name, Color value) {
    if (name == "_FillColor")
        fillColor_ = value;
    else if (name == "_Color")
        color_ = value;
}

Color SpriteRenderer::getColor(std::string_view name) const {
    if (name == "_FillColor")
        return fillColor_;
    if (name == "_Color")
        return color_;
    // An unknown name yields transparent black.
    return {0, 0, 0, 0};
}

bool SpriteRenderer::makeQuad(render::Quad& quad) const {
    float w = size_.x, h = size_.y;
    Vec2 pivot{0.5f, 0.5f};
    const render::Sprite* s = sprite_.get();
    if (s) {
        // If either side of size_ is unset, both come from the sprite: 64 x 32 pixels at 100
        // pixels per unit become 0.64 x 0.32 units.
        if (w <= 0 || h <= 0) {
            const float ppu = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100;
            w = s->width / ppu;
            h = s->height / ppu;
        }
        pivot = s->pivot;
    }
    if (w <= 0 || h <= 0 || color_.a <= 0)
        return false;
    // Corners from the world position, rotation and scale: one placement per sprite rather than
    // one per corner (exact for the unskewed hierarchies sprites live in).
    const Transform& t = transform();
    const Vec2 at = t.position().xy();
    const Vec3 scale = t.lossyScale();
    const float degrees = t.rotation();
    float cs = 1, sn = 0;
    if (degrees != 0) {
        cs = std::cos(degrees * 3.14159265358979f / 180.0f);
        sn = std::sin(degrees * 3.14159265358979f / 180.0f);
    }
    // Edges are measured from the pivot, which lands on the object's position. With pivot (0.5,
    // 0), width 2, height 1 and scale 1, x runs from -1 to 1 and y from 0 to 1.
    const float x0 = -pivot.x * w * scale.x, x1 = (1 - pivot.x) * w * scale.x;
    const float y0 = -pivot.y * h * scale.y, y1 = (1 - pivot.y) * h * scale.y;
    auto place = [&](float x, float y) { return Vec2{at.x + cs * x - sn * y, at.y + sn * x + cs * y}; };
    quad.corners[0] = place(x0, y0);
    quad.corners[1] = place(x1, y0);
    quad.corners[2] = place(x1, y1);
    quad.corners[3] = place(x0, y1);
    quad.texture = s ? s->texture : nullptr;
    // Without a usable texture size the quad keeps its default coordinates, which also avoids
    // dividing by zero.
    if (s && s->texture && s->texture->width > 0 && s->texture->height > 0) {
        const float tw = float(s->texture->width), th = float(s->texture->height);
        float u0 = s->x / tw, u1 = (s->x + s->width) / tw;
        const float v0 = s->y / th, v1 = (s->y + s->height) / th;
        // Only the texture coordinates are mirrored; the corners stay put, so an off-centre pivot
        // is not mirrored with the picture.
        if (flipX_)
            std::swap(u0, u1);
        // Texture rows count from the top, so the bottom corners take v1, the larger value.
        quad.uv[0] = {u0, v1};
        quad.uv[1] = {u1, v1};
        quad.uv[2] = {u1, v0};
        quad.uv[3] = {u0, v0};
    }
    quad.color = color_;
    quad.fillPhase = fillPhase_;
    quad.fillColor = fillColor_;
    quad.grey = false;
    quad.clip = {};
    return true;
}

void SpriteRenderer::onEnable() {
    runtime().system<WorldRenderer>().addRenderer(*this);
}

void SpriteRenderer::onDisable() {
    if (WorldRenderer* r = runtime().findSystem<WorldRenderer>())
        r->removeRenderer(*this);
}

void Light2D::describe(ComponentType& type) {
    // Registered through the setter, so a negative intensity from data is clamped to 0 as it is
    // from code.
    type.property("intensity", &Light2D::setIntensity);
    type.field("color", &Light2D::color_);
}

void Light2D::onEnable() {
    runtime().system<WorldRenderer>().addLight(*this);
}

void Light2D::onDisable() {
    // Uses findSystem because the renderer may be absent, in which case there is no list to leave.
    if (WorldRenderer* r = runtime().findSystem<WorldRenderer>())
        r->removeLight(*this);
}

} // namespace nf
