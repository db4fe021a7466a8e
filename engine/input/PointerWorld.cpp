/*
 * Converts points between screen and world through the main camera, which is looked up on each
 * call; without one the result is nullopt.
 */
#include "engine/input/PointerWorld.h"
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace nf {

std::optional<Vec2> pointerWorldPosition(Runtime& runtime) {
    return screenToWorld(runtime, runtime.system<Input>().pointerPosition());
}

std::optional<Vec2> worldToScreen(Runtime& runtime, Vec2 world) {
    Camera* camera = Camera::main(runtime);
    if (!camera)
        return std::nullopt;
    // A 2D world point is placed on the plane z = 0 before projection.
    return camera->worldToScreenPoint({world.x, world.y, 0});
}

std::optional<Vec2> screenToWorld(Runtime& runtime, Vec2 screen) {
    Camera* camera = Camera::main(runtime);
    if (!camera)
        return std::nullopt;
    return camera->screenToWorldPoint(screen).xy();
}

} // namespace nf
