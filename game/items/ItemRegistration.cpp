/*
 * Adds the five concrete component types to the given registry; the bases Clickable and ItemBase
 * have no kTypeName and are left out.
 */
#include "game/items/ItemRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/items/Clickable.h"
#include "game/items/ItemCollecting.h"

namespace nightfold {

void registerItemComponents(nf::ComponentRegistry& registry) {
    registry.add<ItemCollecting>();
    registry.add<ItemEffect>();
    registry.add<AnimalShopHouse>();
    registry.add<StoreBox>();
    registry.add<BarrelReward>();
}

} // namespace nightfold
