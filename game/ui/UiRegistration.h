#pragma once
// Registers the UI manager, the HUD buttons and the shared close component with a component
// registry, so that scene files and panel templates can name them and bind their operations.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerGameUiComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
