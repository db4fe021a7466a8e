#pragma once
// What animation clips can drive besides the transform: a colour (and its alpha) and a sprite.
// Renderers implement these (the sprite renderer here, images and texts in the UI), so one clip
// format serves the world and the panels.

#include "engine/core/Math.h"

#include <memory>

namespace nf {

namespace render {
struct Sprite;
}

class ColorAnimatable {
public:
    virtual ~ColorAnimatable() = default;
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(Color color) = 0;
};

class SpriteAnimatable {
public:
    virtual ~SpriteAnimatable() = default;
    virtual void setAnimatedSprite(std::shared_ptr<const render::Sprite> sprite) = 0;
};

} // namespace nf
