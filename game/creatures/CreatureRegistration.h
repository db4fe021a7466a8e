#pragma once
// Registers the creatures (agent, animals, beasts, pets and their bite and collecting areas) with a
// component registry, so that their templates can name them and animation events can call their
// operations. The items above them register themselves (game/items/ItemRegistration.h).

namespace nf {
class ComponentRegistry;
}

namespace nightfold {

void registerCreatureComponents(nf::ComponentRegistry& registry);

} // namespace nightfold
