/*
 * Converts between window pixels and world units for an orthographic camera, and enters the camera
 * in the WorldRenderer's list while it is enabled. Both conversions and the view take their
 * extents from size_ and aspect(), so they have to change together.
 */
#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/render/WorldRenderer.h"

namespace nf {

void Camera::describe(ComponentType& type) {
    type.property("orthographicSize", &Camera::setOrthographicSize);
    type.property("aspect", &Camera::setAspect);
    type.field("backgroundColor", &Camera::background_);
}

Camera* Camera::main(Runtime& runtime) {
    WorldRenderer* renderer = runtime.findSystem<WorldRenderer>();
    return renderer ? renderer->mainCamera() : nullptr;
}

Vec2 Camera::screenSize() const {
    Vec2 s = runtime().screenSize();
    // Each side falls back to 1 when it is not positive, which keeps the divisions in aspect() and
    // the point conversions defined.
    return {s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

float Camera::aspect() const {
    if (fixedAspect_ > 0)
        return fixedAspect_;
    Vec2 s = screenSize();
    return s.x / s.y;
}

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    const Vec2 s = screenSize();
    const Vec3 at = transform().position();
    const float halfH = size_, halfW = size_ * aspect();
    // Pixels map to -1..1 and then to half extents. With size 5, aspect 2 and an 800 pixel wide
    // screen, x = 600 gives 0.5, which is 5 units right of the camera.
    return {at.x + (screen.x / s.x * 2 - 1) * halfW, at.y + (screen.y / s.y * 2 - 1) * halfH, 0};
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec2 s = screenSize();
    const Vec3 at = transform().position();
    const float halfH = size_, halfW = size_ * aspect();
    return {((world.x - at.x) / halfW + 1) * 0.5f * s.x, ((world.y - at.y) / halfH + 1) * 0.5f * s.y};
}

render::View Camera::view() const {
    render::View v;
    v.center = transform().position().xy();
    v.orthographicSize = size_;
    v.aspect = aspect();
    return v;
}

void Camera::onEnable() {
    runtime().system<WorldRenderer>().addCamera(*this);
}

void Camera::onDisable() {
    if (WorldRenderer* r = runtime().findSystem<WorldRenderer>())
        r->removeCamera(*this);
}

} // namespace nf
