#pragma once
// A farm animal: a chicken, sheep or cow of one tier. It idles and wanders inside the wander
// rectangle, lays its product on a daytime timer (only in the first idle pose), may breed a young
// animal of its kind on a second timer, sleeps at night, vanishes into a merge and is taken when a
// beast bites it. The game controller drives sleep and merges; beasts and the unicorn act on it
// directly; the pools set it up from its catalogue record each time it is placed.

#include "game/creatures/Character.h"
#include "game/pools/PoolActors.h"

namespace nightfold {

class NPCAnimal : public nf::Cloneable<NPCAnimal, Character>, public PooledAnimal {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "NPCAnimal";

    // ---- what the pools and the controller call
    void SetupCharacterData(ItemType itemType, nf::Object* agentObject, AnimalState state, bool onTarget,
                            int32_t extraItem, float timeItemSpawn, float timeAnimalSpawn,
                            nf::Vec2 startPos) override;
    void SetupSleepState(bool isSleep) override;
    void SetupMergeState(AnimalState mergeState) override;
    bool IsOnTarget() const override { return onTarget; }
    ObjectType AnimalObjectType() const override { return objectType; }
    int32_t AnimalLevel() const override { return level; }
    AnimalState CurrentState() const override { return _state; }

    void SetupCatchState(AnimalState catchState);
    void SetupSpawnItemState() { ForceSpawnItem(); }
    void ForceSpawnItem();
    void BeforeInActive();
    void UiCallback_InActiveAnimal();
    void PlaySpawnSound();
    void ItemSpawning();
    void SpawnAnimal();

    bool OnTarget() const { return onTarget; }
    void SetOnTarget(bool v) { onTarget = v; }
    bool IsSleep() const { return isSleep_; }

    // ---- overrides
    void OnUpdate() override;
    nf::Routine Idle() override;
    nf::Routine Walk() override;
    nf::Routine Sleep() override;
    void Catched() override;
    void OnClick() override;

    // ---- fields (template: level, objectType)
    int32_t level = 1;
    bool onTarget = false;
    ObjectType objectType = ObjectType::Chickens;
    int32_t _extraItem = 0;
    float _timeIntervalItemSpawn = 0;
    float _timeIntervalAnimalSpawn = 0;
    float _timeCooldownItemSpawn = 0;
    float _timeCooldownAnimalSpawn = 0;
    bool isSpawnItem = false;
    bool isSpawnAnimal = false;

private:
    void LayItems();
    bool isSleep_ = false;
};

} // namespace nightfold
