/*
 * Ties the type names used in templates and scene files to the engine's C++ component classes;
 * TreeBuilder looks up a component's "type" by these strings, so content must spell them exactly
 * so.
 */
#include "engine/assets/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace nf {

void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<CircleCollider>("CircleCollider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<Light2D>("Light2D");
    registry.add<Camera>("Camera");
    registry.add<Animator>("Animator");
    registry.add<AudioSource>("AudioSource");
}

} // namespace nf
