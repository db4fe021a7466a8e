#pragma once
// Registers the creatures (agent, animals, beasts, pets and their bite and collecting areas), the
// collectable items and the clickable world objects with a component registry, so that their
// templates can name them and animation events can call their operations.

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerCreatureComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
