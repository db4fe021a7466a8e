#pragma once
// Registers the collectable items, the tap effect and the clickable world objects (animal house,
// market stall, barrel) with a component registry, so that their templates can name them and
// animation events can call their operations.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerItemComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
