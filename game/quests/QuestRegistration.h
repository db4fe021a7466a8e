#pragma once
// Registers the quest log, the achievements panel, their slots and their HUD buttons.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerGameQuestComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
