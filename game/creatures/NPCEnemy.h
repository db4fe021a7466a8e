#pragma once
// A beast (fox, wolf or hyena in two strengths) that raids the farm at night. It picks the nearest
// animal no other beast has chosen, walks to where that animal stood and bites whatever animal its
// bite area touches; once it carries its count it takes the nearest exit, and the animals it carries
// out join the player's list of caught animals. Taps and husky bites take hit points off it with a
// white flash; at zero it drops its catch back onto the farm and flees.

#include "game/creatures/Character.h"
#include "game/pools/PoolActors.h"

#include <vector>

namespace nightfold {

class NPCAnimal;

class NPCEnemy : public nf::Cloneable<NPCEnemy, Character>, public PooledBeast {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "NPCEnemy";

    void SetupBeastData(nf::Object* agentObject, AnimalState state, float speedMove, int32_t hp,
                        int32_t countAnimal, nf::Vec3 startPos) override;
    AnimalState CurrentState() const override { return _state; }
    int32_t CurrentHp() const override { return _hp; }
    int32_t CarriedCount() const override { return static_cast<int32_t>(catchAnimal.size()); }

    nf::Vec2 DetectTarget() override;
    nf::Vec2 DetectExitPoint();
    void OnBittingAnimal(NPCAnimal* animal);
    void UiCallback_SetCatchedStateAnimal();
    void UiCallback_DetectStateAfterCatching();
    void TakeDamage(int hp);
    void SetTargetAnimal(bool isTarget);
    void ReturnCatchedAnimal();
    void GetBackAnimal(std::vector<NPCAnimal*>& catchedAnimalList, nf::Vec2 startPos);
    void OnExit();
    void InactiveBeast();
    nf::Routine AttackEffect();

    // ---- overrides
    void OnAwake() override;
    void OnStart() override;
    void Initial() override;
    nf::Routine Idle() override;
    nf::Routine Walk() override;
    nf::Routine MoveCatch() override;
    nf::Routine Run() override;
    void AbortedChecking() override;
    void OnClick() override;

    // ---- read by tests and the snapshot
    int32_t Hp() const { return _hp; }
    const std::vector<NPCAnimal*>& CatchAnimal() const { return catchAnimal; }
    NPCAnimal* Prey() const { return animal; }

    static constexpr int Flashes = 2;
    // The renderer that flashes (the beast's body picture); set in the template.
    nf::Handle<nf::SpriteRenderer> _renderer;
    // Where the latest catch hangs from the jaws while the beast carries it (content; may be none).
    nf::Handle<nf::SpriteRenderer> _carry;
    // The bar under its feet: the taps it still needs, shortened from the right (content; may be none).
    nf::Handle<nf::SpriteRenderer> _hpFill;

    void Flip(nf::Vec3 here) override;

private:
    // One frame of heading for the exit, carrying (holding) or fleeing (running); true once there,
    // when the beast has left the farm with what it holds.
    bool StepTowardExit(float speed, bool running, bool holding);
    void ClearPreyMark();
    // While the tutorial holds catches back, a beast that reached its prey's spot hunts on through
    // the night instead of fleeing; at daybreak it flees as ever.
    bool HuntsOnWithoutCatching() const;
    // Shows the latest animal carried at the jaws, or nothing when the hold is empty.
    void ShowCatch();
    // The taps-left bar at the hit points left; hidden once the beast flees and takes no taps.
    void ShowHp();
    // The click damage of the player's current house level.
    static int32_t HouseClickDamage();
    void CountAndNotice(ObjectType objectType, ActionType actionType, int32_t amount);

    std::vector<NPCAnimal*> catchAnimal;
    int32_t _countAnimal = 1;
    float _moveSpeed = 1;
    int32_t _hp = 0;
    int32_t _maxHp = 0;
    NPCAnimal* animal = nullptr;
    nf::Handle<nf::Component> animalHandle;
    nf::Vec2 _target{0, 0};
    std::vector<NPCAnimal*> animalActiveList;
    std::vector<nf::Handle<nf::Object>> exitPointList;
};

// The beast's bite area: tells the beast above it about every animal that enters.
class EnemyBit : public nf::Cloneable<EnemyBit> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "EnemyBit";
    static inline const std::string tagAnimal = "Animal";

protected:
    void awake() override;
    void onTriggerEnter(nf::Collider& other) override;
};

// Bite and collecting areas are large triggers: they should never take a tap meant for the creature.
void keepLayerOutOfTaps(nf::Component& component);

} // namespace nightfold
