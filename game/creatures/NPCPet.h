#pragma once
// Pets: creatures the player buys and levels. Each wanders the farm like an animal but never sleeps
// and lays nothing, and each has one job: the husky runs at beasts and bites them, the rabbit runs
// to items lying on the farm and collects them, the unicorn now and then strikes a pose that makes
// every hen near it lay at once. The game controller decides when a pet goes to work.

#include "engine/core/LayerMask.h"
#include "game/creatures/Character.h"
#include "game/pools/PoolActors.h"

#include <array>

namespace nf {
class Collider;
}

namespace nightfold {

class NPCEnemy;

class NPCPet : public Character, public PooledPet {
public:
    static void describe(nf::ComponentType& type);

    void SetUpNewPet(int32_t petId, nf::Object* agentObject, float moveSpeed, AnimalState state,
                     nf::Vec2 startPos) override;
    AnimalState CurrentState() const override { return _state; }

    nf::Routine Idle() override;
    nf::Routine Walk() override;

    float PetSpeed() const { return petSpeed_; }

    float minFreezeTimer = 2;
    float maxFreezeTimer = 10;
    int32_t petID = 0;

private:
    float petSpeed_ = 1;
};

class HuskyPet : public nf::Cloneable<HuskyPet, NPCPet>, public HuskyActor {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "HuskyPet";

    // ---- what the controller calls
    void SetAborted(bool aborted) override { isAborted = aborted; }
    void SetChasing(bool chasing) override { isChasing = chasing; }
    AnimalState CurrentState() const override { return _state; }
    void SetState(AnimalState state) override { _state = state; }
    void HandleState() override { Character::HandleState(); }

    void SetRunStateHusky();
    void DetectStateAfterAttack();
    void UiCallback_SetAttact();

    void OnUpdate() override;
    nf::Routine Run() override;
    nf::Vec2 DetectTarget() override;
    void OnClick() override;

    bool IsAttack() const { return isAttack_; }
    void SetIsAttack(bool v) { isAttack_ = v; }
    NPCEnemy* SetNPCEnemy() const;
    void SetSetNPCEnemy(NPCEnemy* enemy);
    bool IsChasing() const { return isChasing; }

    bool isChasing = false;

private:
    void AttackEnemy();
    bool IsEnemyActiveOnScreen();

    nf::Vec2 _target{0, 0};
    bool isAttack_ = false;
    nf::Handle<nf::Component> enemy_;
};

class RatPet : public nf::Cloneable<RatPet, NPCPet>, public RabbitActor {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "RatPet";

    void SetActiveState() override;
    void OnCollectingItem();
    // Where to go after a pick-up; the run that ended decides it, once per pick-up.
    void UiCallback_DetectStateAfterCollecting();
    int DecisionsAfterCollecting() const { return decisionsAfterCollecting_; }

    void Initial() override;
    nf::Routine Run() override;
    nf::Vec2 DetectTarget() override;

private:
    bool IsItemActiveOnScreen();
    nf::Vec2 _target{0, 0};
    int decisionsAfterCollecting_ = 0;
};

class UnicornPet : public nf::Cloneable<UnicornPet, NPCPet>, public UnicornActor {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "UnicornPet";

    void SetActiveStateForUnicorn() override;
    void UiCallback_DetectStateAfterActive();

    nf::LayerMask filterMask = nf::LayerMask::all();
    static constexpr int kResults = 10;
    static constexpr float kRadius = 4;

private:
    void SetSpawnItemState();
    std::array<nf::Collider*, kResults> results{};
};

// The husky's bite area: notes a beast inside it.
class PetBit : public nf::Cloneable<PetBit> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "PetBit";
    static inline const std::string tagEnemy = "Enemy";

protected:
    void awake() override;
    void onTriggerStay(nf::Collider& other) override;
    void onTriggerExit(nf::Collider& other) override;

private:
    HuskyPet* Pet() const;
};

} // namespace nightfold
