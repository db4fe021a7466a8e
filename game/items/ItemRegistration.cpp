/*
 * Adds the five concrete item components under the same strings that their typeName() returns; the
 * bases ItemBase and Clickable are not added.
 */
#include "game/items/ItemRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/items/Clickable.h"
#include "game/items/ItemCollecting.h"

namespace nightfold {

void registerItemComponents(nf::ComponentRegistry& registry) {
    registry.add<ItemCollecting>("ItemCollecting");
    registry.add<ItemEffect>("ItemEffect");
    registry.add<AnimalShopHouse>("AnimalShopHouse");
    registry.add<StoreBox>("StoreBox");
    registry.add<BarrelReward>("BarrelReward");
}

} // namespace nightfold
