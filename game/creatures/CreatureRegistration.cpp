/*
 * Adds the creature component types to the registry, one call for each; the strings for Agent and
 * NPCAnimal equal what their typeName() returns, so change both together.
 */
#include "game/creatures/CreatureRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/creatures/Agent.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/creatures/NPCPet.h"

namespace nightfold {

void registerCreatureComponents(nf::ComponentRegistry& registry) {
    registry.add<Agent>("Agent");
    registry.add<NPCAnimal>("NPCAnimal");
    registry.add<NPCEnemy>("NPCEnemy");
    registry.add<EnemyBit>("EnemyBit");
    registry.add<HuskyPet>("HuskyPet");
    registry.add<RatPet>("RatPet");
    registry.add<UnicornPet>("UnicornPet");
    registry.add<PetBit>("PetBit");
}

} // namespace nightfold
