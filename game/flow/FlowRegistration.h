#pragma once
// Registers the farm flow's components (loading screen, camera fit, frame rate, game controller,
// gates, day/night clock, pools, pop-ups and the audio player) with a component registry, so that
// scene files and templates can name them and set their fields.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerFlowComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
