#include "game/creatures/CreatureRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/creatures/Agent.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/creatures/NPCPet.h"
#include "game/items/Clickable.h"
#include "game/items/ItemCollecting.h"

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
    registry.add<ItemCollecting>("ItemCollecting");
    registry.add<ItemEffect>("ItemEffect");
    registry.add<AnimalShopHouse>("AnimalShopHouse");
    registry.add<StoreBox>("StoreBox");
    registry.add<BarrelReward>("BarrelReward");
}

} // namespace nightfold
