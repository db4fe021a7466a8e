/*
 * Adds the creature component types to the registry it is given: the agent, farm animals, beasts,
 * the three pets, and the bite areas that serve beasts and the husky.
 */
#include "game/creatures/CreatureRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/creatures/Agent.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/creatures/NPCPet.h"

namespace nightfold {

void registerCreatureComponents(nf::ComponentRegistry& registry) {
    registry.add<Agent>();
    registry.add<NPCAnimal>();
    registry.add<NPCEnemy>();
    registry.add<EnemyBit>();
    registry.add<HuskyPet>();
    registry.add<RatPet>();
    registry.add<UnicornPet>();
    registry.add<PetBit>();
}

} // namespace nightfold
