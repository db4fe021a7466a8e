/*
 * Adds seven component types to the registry the caller passes in, one call per type. It keeps no
 * state, so every registry that needs them must be passed in.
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
    registry.add<CircleCollider>();
    registry.add<BoxCollider>();
    registry.add<SpriteRenderer>();
    registry.add<Light2D>();
    registry.add<Camera>();
    registry.add<Animator>();
    registry.add<AudioSource>();
}

} // namespace nf
