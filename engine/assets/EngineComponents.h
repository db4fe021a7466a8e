#pragma once
// The engine's own world components (colliders, sprite renderer, 2D light, camera, animator, audio
// source) for a component registry, so that templates and scene files can name them. The registry
// lives at the engine's floor and knows none of them; whoever builds content registers them first.

namespace nf {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

} // namespace nf
