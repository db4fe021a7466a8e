#pragma once
// What the pools, the game controller and the day/night clock ask of the creatures and items they
// hand out. The creature and item components implement these beside their base class:
//
//     class NPCAnimal : public nf::Cloneable<NPCAnimal, Character>, public PooledAnimal { ... };
//
// and the pools find them on a pooled object with getComponent<PooledAnimal>(). Keeping the farm's
// flow to these few operations lets it be built and tested before and apart from the creatures.

#include "engine/core/Math.h"
#include "game/content/Enums.h"

#include <cstdint>

namespace nf {
class Object;
}

namespace nightfold {

class PooledAnimal {
public:
    virtual ~PooledAnimal() = default;
    virtual void SetupCharacterData(ItemType spawnItemType, nf::Object* agent, AnimalState state,
                                    bool onTarget, int32_t extraItem, float timeItemSpawn,
                                    float timeAnimalSpawn, nf::Vec2 startPos) = 0;
    virtual void SetupSleepState(bool sleep) = 0;
    virtual void SetupMergeState(AnimalState state) = 0;
    // Chosen by a beast already.
    virtual bool IsOnTarget() const = 0;
    // The kind and tier the template says it is (what merges read).
    virtual ObjectType AnimalObjectType() const = 0;
    virtual int32_t AnimalLevel() const = 0;
    virtual AnimalState CurrentState() const = 0;
};

class PooledBeast {
public:
    virtual ~PooledBeast() = default;
    virtual void SetupBeastData(nf::Object* agent, AnimalState state, float moveSpeed, int32_t hp,
                                int32_t countAnimal, nf::Vec3 pos) = 0;
    virtual AnimalState CurrentState() const = 0;
    // What is left of its health, and how many animals it holds in its jaws.
    virtual int32_t CurrentHp() const = 0;
    virtual int32_t CarriedCount() const = 0;
};

class PooledPet {
public:
    virtual ~PooledPet() = default;
    virtual void SetUpNewPet(int32_t petId, nf::Object* agent, float moveSpeed, AnimalState state,
                             nf::Vec2 startPos) = 0;
    virtual AnimalState CurrentState() const = 0;
};

// The husky's chase, as the night handler starts it.
class HuskyActor {
public:
    virtual ~HuskyActor() = default;
    virtual void SetAborted(bool aborted) = 0;
    virtual void SetChasing(bool chasing) = 0;
    virtual AnimalState CurrentState() const = 0;
    virtual void SetState(AnimalState state) = 0;
    virtual void HandleState() = 0;
};

class UnicornActor {
public:
    virtual ~UnicornActor() = default;
    virtual void SetActiveStateForUnicorn() = 0;
};

class RabbitActor {
public:
    virtual ~RabbitActor() = default;
    virtual void SetActiveState() = 0;
};

// A collectable item lying on the farm (eggs, wool, milk, their rare forms, coins and diamonds).
class CollectableItem {
public:
    virtual ~CollectableItem() = default;
    virtual bool IsCollected() const = 0;
    virtual void SetIsCollected(bool collected) = 0;
    virtual int32_t ItemValue() const = 0;
    virtual void SetItemValue(int32_t value) = 0;
    virtual ItemType GetItemType() const = 0;
};

} // namespace nightfold
