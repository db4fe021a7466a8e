/*
 * Turns sprites into textured quads in canvas space and reports the size an image asks of a
 * layout. Image::emit picks the sliced or the simple path; both work in the object's own space and
 * end in Graphic::pushQuad, which transforms the corners and appends to the context's quad list.
 * Own space has y running up while texture v runs down, so the code pairs bottom edges with the
 * larger v throughout. Sizes are scaled so that 100 sprite pixels per unit map one to one to
 * canvas pixels.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace nf::ui {

void Graphic::describe(ComponentType& type) {
    type.field("color", &Graphic::color);
    type.field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::pushQuad(DrawContext& context, const RectTransform& rect, Rect local,
                       const std::shared_ptr<render::Texture>& texture, float u0, float v0, float u1,
                       float v1, Color color, bool grey) {
    // Empty rectangles and invisible colours add no quad. emitSliced relies on this for slices
    // whose border is zero or whose middle has been squeezed away.
    if (local.width <= 0 || local.height <= 0 || color.a <= 0)
        return;
    const Transform& t = rect.transform();
    render::Quad q;
    q.texture = texture;
    // Corners go bottom left, bottom right, top right, top left, and uv follows the same order.
    // Transforming them one by one carries rotation and scale into the quad.
    q.corners[0] = t.transformPoint({local.x, local.y}).xy();
    q.corners[1] = t.transformPoint({local.x + local.width, local.y}).xy();
    q.corners[2] = t.transformPoint({local.x + local.width, local.y + local.height}).xy();
    q.corners[3] = t.transformPoint({local.x, local.y + local.height}).xy();
    q.uv[0] = {u0, v1};
    q.uv[1] = {u1, v1};
    q.uv[2] = {u1, v0};
    q.uv[3] = {u0, v0};
    q.color = color;
    q.grey = grey;
    q.clip = context.clip;
    context.quads->push_back(std::move(q));
}

void Image::describe(ComponentType& type) {
    Graphic::describe(type);
    type.field("sprite", &Image::sprite);
    // "type" names the component in a template, so the image type is "imageType" there.
    type.field("imageType", &Image::type);
    type.field("preserveAspect", &Image::preserveAspect);
    type.field("fillCenter", &Image::fillCenter);
    type.field("fillMethod", &Image::fillMethod);
    type.field("fillOrigin", &Image::fillOrigin);
    // Goes through the setter so that a template value is clamped to 0..1.
    type.property("fillAmount", &Image::setFillAmount);
    type.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    type.field("grey", &Image::grey);
}

Vec2 Image::spriteSize() const {
    const auto& s = activeSprite();
    if (!s)
        return {0, 0};
    // A sprite 64 pixels wide at 50 pixels per unit covers 128 canvas pixels. A density of zero or
    // less counts as one to one.
    const float k = s->pixelsPerUnit > 0 ? 100.0f / s->pixelsPerUnit : 1.0f;
    return {s->width * k, s->height * k};
}

// Does nothing without a rectangle or a sprite, so a missing sprite does not collapse the object
// to zero size.
void Image::setNativeSize() {
    if (RectTransform* r = rectTransform(); r && activeSprite())
        r->setSize(spriteSize());
}

// Both sprites go in because either may be the active one, and the type and multiplier because
// they decide what layoutSizes returns.
void Image::addLayoutInputs(LayoutKey& key) const {
    key.add(sprite.get());
    key.add(override_.get());
    key.add(int(type));
    key.add(pixelsPerUnitMultiplier);
}

bool Image::layoutSizes(int axis, const RectTransform&, RectTransform::LayoutSizes& out) {
    if (!activeSprite())
        return false;
    const Vec2 size = spriteSize();
    const auto& s = *activeSprite();
    // A sliced image can stretch, so it prefers only the room its borders need: 12 left and 12
    // right at 100 pixels per unit and a multiplier of 1 ask for 24.
    if (type == Type::Sliced) {
        const float k = s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit * pixelsPerUnitMultiplier : 1.0f;
        out.min = 0;
        out.preferred = axis == 0 ? (s.borderLeft + s.borderRight) * k : (s.borderBottom + s.borderTop) * k;
    } else {
        out.min = 0;
        out.preferred = axis == 0 ? size.x : size.y;
    }
    out.flexible = 0;
    return true;
}

void Image::emit(DrawContext& context, const RectTransform& rect) {
    Rect area = rect.rect();
    // A sliced image with no texture falls through to the simple path, since emitSliced
    // dereferences both the sprite and its texture.
    if (type == Type::Sliced && activeSprite() && activeSprite()->texture) {
        emitSliced(context, rect);
        return;
    }
    if (preserveAspect && activeSprite()) {
        const Vec2 s = spriteSize();
        if (s.x > 0 && s.y > 0 && area.width > 0 && area.height > 0) {
            // The smaller ratio fits the whole sprite inside: 100 by 50 in a 200 by 200 area gives
            // min(2, 4) = 2, so 200 by 100. The pivot shares out the spare room, here 50 below and
            // 50 above for a pivot of 0.5.
            const float k = std::min(area.width / s.x, area.height / s.y);
            const Vec2 size{s.x * k, s.y * k};
            area = {area.x + (area.width - size.x) * rect.pivot().x,
                    area.y + (area.height - size.y) * rect.pivot().y, size.x, size.y};
        }
    }
    emitSimple(context, rect, area);
}

void Image::emitSimple(DrawContext& context, const RectTransform& rect, Rect area) {
    const auto& s = activeSprite();
    // Without a sprite the quad carries a null texture and the full 0..1 range, and still takes
    // the image's colour.
    std::shared_ptr<render::Texture> texture = s ? s->texture : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && texture->width > 0 && texture->height > 0) {
        u0 = s->x / float(texture->width);
        u1 = (s->x + s->width) / float(texture->width);
        v0 = s->y / float(texture->height);
        v1 = (s->y + s->height) / float(texture->height);
    }
    if (type == Type::Filled) {
        const float f = fillAmount_;
        if (f <= 0)
            return;
        if (fillMethod == FillMethod::Horizontal) {
            const float w = area.width * f;
            // The texture range is cut by the same fraction as the rectangle, so filling uncovers
            // the picture instead of squeezing it.
            const float du = (u1 - u0) * f;
            if (fillOrigin == 0) {
                area.width = w;
                u1 = u0 + du;
            } else {
                area.x += area.width - w;
                area.width = w;
                u0 = u1 - du;
            }
        } else {
            // v runs down the texture, y runs up the screen.
            const float h = area.height * f;
            const float dv = (v1 - v0) * f;
            // Filling from the bottom keeps v1, the sprite's bottom edge, and moves v0 towards it:
            // a quarter of the range 0..1 shows v from 0.75 to 1.
            if (fillOrigin == 0) {
                area.height = h;
                v0 = v1 - dv;
            } else {
                area.y += area.height - h;
                area.height = h;
                v1 = v0 + dv;
            }
        }
    }
    pushQuad(context, rect, area, texture, u0, v0, u1, v1, drawColor(context), grey);
}

// Draws up to nine quads on a grid of four x and four y positions. Corners keep their border size,
// edges stretch along one axis and the centre along both. Call it only when the active sprite has
// a texture.
void Image::emitSliced(DrawContext& context, const RectTransform& rect) {
    const render::Sprite& s = *activeSprite();
    const auto& tex = s.texture;
    const float k = (s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f) * pixelsPerUnitMultiplier;
    const Rect r = rect.rect();
    float left = s.borderLeft * k, right = s.borderRight * k, bottom = s.borderBottom * k,
          top = s.borderTop * k;
    // A rectangle smaller than its borders shrinks them evenly rather than folding over.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5. They then meet
        // exactly, so the middle column has no width.
        const float f = r.width / (left + right);
        left *= f;
        right *= f;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float f = r.height / (bottom + top);
        bottom *= f;
        top *= f;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    const float tw = float(std::max(1, tex->width)), th = float(std::max(1, tex->height));
    // Texture positions use the borders in sprite pixels, without k or the shrinking above; those
    // change only the size on screen.
    const float us[4] = {s.x / tw, (s.x + s.borderLeft) / tw, (s.x + s.width - s.borderRight) / tw,
                         (s.x + s.width) / tw};
    // Texture rows run from the top: the sprite's bottom edge is its largest v.
    const float vs[4] = {(s.y + s.height) / th, (s.y + s.height - s.borderBottom) / th,
                         (s.y + s.borderTop) / th, s.y / th};
    const Color c = drawColor(context);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter)
                continue;
            // Row 0 is the bottom row, so vs[row + 1] is the slice's upper edge in the texture and
            // is passed as v0.
            pushQuad(context, rect, {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]}, tex,
                     us[col], vs[row + 1], us[col + 1], vs[row], c, grey);
        }
}

} // namespace nf::ui
