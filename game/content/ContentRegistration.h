#pragma once
// Registers the game's enumerations (so template fields can name their members) and the bundle
// loader component with a component registry.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerContentTypes(nf::ComponentRegistry& registry);

} // namespace nightfold
