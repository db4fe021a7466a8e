/*
 * Carries out each spawn command by passing its stored position and payload to the pool shortcuts,
 * whose ignored component argument is null here.
 */
#include "game/pools/SpawnObject.h"

#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"

namespace nightfold {

void SpawnCoin::SpawnObject() {
    // 0..100 inclusive: ten chances in a hundred and one.
    const int r = nf::runtime().random().range(0, 101);
    if (r <= 9)
        ObjecPoolManagerExtension::SpawnItem(nullptr, ItemType::Coin, value, position);
}

void SpawnItem::SpawnObject() {
    ObjecPoolManagerExtension::SpawnItem(nullptr, type, value, position);
}

// The record pointer is borrowed from a temporary that lives until the call returns.
void SpawnAnimal::SpawnObject() {
    ObjecPoolManagerExtension::LoadAnimalObject(nullptr, DataHolder::GetAnimalAtType(type, 1).get(),
                                                AnimalState::None, position);
}

} // namespace nightfold
