#pragma once
// Registers the rewarded-video components (the game's video controller and the test card).

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerAdsComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
