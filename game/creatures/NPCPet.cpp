/*
 * Drives the pets as coroutines, each playing one state, picking the next and handing over through
 * AbortedChecking or HandleState. Idle and Walk are shared, while the husky and the rabbit add a
 * Run toward the nearest beast or item. The routines and outside calls share isAborted: setting it
 * ends the waits that test it, and whoever set it chooses what follows. A husky's bite also
 * depends on its bite area, which notes a beast and raises the attack flag that Run reads on
 * arrival.
 */
#include "game/creatures/NPCPet.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/creatures/Agent.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/data/DataHolder.h"
#include "game/data/PlayerRecords.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AnimationStringName.h"
#include "game/services/AudioManager.h"

namespace nightfold {

// ---- shared pet behaviour

void NPCPet::describe(nf::ComponentType& type) {
    Character::describe(type);
    type.field("minFreezeTimer", &NPCPet::minFreezeTimer);
    type.field("maxFreezeTimer", &NPCPet::maxFreezeTimer);
}

// Places the pet before its agent and gives the agent the pet's own position as target, so a new
// pet has no distance to cover until Walk picks a point. The speed is also kept in petSpeed_, the
// base that Walk and the Run routines scale.
void NPCPet::SetUpNewPet(int32_t petId, nf::Object* agentObject, float moveSpeed, AnimalState state,
                         nf::Vec2 startPos) {
    petID = petId;
    speed = moveSpeed;
    petSpeed_ = moveSpeed;
    _state = state;
    transform().setPosition({startPos.x, startPos.y, 0});
    agent = nf::Handle<Agent>(agentOf(agentObject));
    if (Agent* a = GetAgent()) {
        PlaceAgentHere();
        a->SetTarget(Position());
    }
}

// Waits a random time between the two freeze timers, 2 to 10 by default, counting down frame by
// frame so that an abort is noticed on the next frame. An aborted wait returns without touching
// _state, because the code that aborted it has its own next state.
nf::Routine NPCPet::Idle() {
    if (isAborted)
        co_return;
    float idleTime = random().range(minFreezeTimer, maxFreezeTimer);
    const int pose = random().range(1, 3);
    SetBool(AnimationStringName::Idle1, pose == 1);
    SetBool(AnimationStringName::Idle2, pose == 2);
    SetBool(AnimationStringName::Walk, false);
    while (idleTime > 0 && !isAborted) {
        idleTime -= time().deltaTime();
        co_await nf::nextFrame();
    }
    if (isAborted)
        co_return;
    isAborted = true;
    _state = AnimalState::Walk;
    AbortedChecking();
}

nf::Routine NPCPet::Walk() {
    // A pet within 0.03 of its target gets a new point to wander to; one farther away keeps the
    // target it has.
    if (Agent* a = GetAgent(); a && !isAborted && AgentDistanceToTarget() < 0.03f) {
        target = ConstantTarget();
        a->SetTarget(target);
    }
    while (!isAborted && AgentDistanceToTarget() > 0.03f) {
        if (Agent* a = GetAgent()) {
            a->SetSpeed(petSpeed_);
            a->SetSingleDestination();
        }
        SetBool(AnimationStringName::Idle1, false);
        SetBool(AnimationStringName::Idle2, false);
        SetBool(AnimationStringName::Walk, true);
        co_await nf::nextFrame();
    }
    // This tidying also runs after an abort, so the walk pose is switched off and the agent halted
    // before the routine returns. Just an unaborted walk goes on to Idle.
    co_await nf::nextFrame();
    SetBool(AnimationStringName::Walk, false);
    PlaceAgentHere();
    StopAgent();
    if (isAborted)
        co_return;
    isAborted = true;
    _state = AnimalState::Idle;
    AbortedChecking();
}

// ---- husky

void HuskyPet::describe(nf::ComponentType& type) {
    NPCPet::describe(type);
    // Registered by name as well as callable from code: after a bite Run picks no further state,
    // so the chase resumes or ends through these two methods.
    type.method("UiCallback_SetAttact", &HuskyPet::UiCallback_SetAttact);
    type.method("DetectStateAfterAttack", &HuskyPet::DetectStateAfterAttack);
}

NPCEnemy* HuskyPet::SetNPCEnemy() const {
    // The downcast is sound because SetSetNPCEnemy, which takes an NPCEnemy, is the one place that
    // fills this handle.
    return enemy_ ? static_cast<NPCEnemy*>(enemy_.get()) : nullptr;
}

void HuskyPet::SetSetNPCEnemy(NPCEnemy* enemy) {
    enemy_ = nf::Handle<nf::Component>(static_cast<nf::Component*>(enemy));
}

// Starts a chase from another state. A husky already in Run just gets the abort flag, which its
// Run loop does not test, so the chase under way is not restarted.
void HuskyPet::SetRunStateHusky() {
    isAborted = true;
    if (_state != AnimalState::Run) {
        isChasing = true;
        _state = AnimalState::Run;
        Character::HandleState();
    }
}

void HuskyPet::OnUpdate() {
    Character::OnUpdate();
    // Beasts move, so the target is refreshed on each update of a chase; Run measures its
    // remaining distance against this moving point.
    if (isChasing) {
        target = DetectTarget();
        if (Agent* a = GetAgent())
            a->SetTarget(target);
    }
}

// Finds the nearest active beast by squared distance, which orders beasts as true distance would
// without a square root: offsets (3, 4) and (1, 2) give 25 and 5, so the second wins. With no
// beast listed it returns the last point found, or (0, 0) before the first.
nf::Vec2 HuskyPet::DetectTarget() {
    const nf::Vec3 here = transform().position();
    bool found = false;
    float best = 0;
    for (PooledBeast* p : ObjecPoolManagerExtension::GetListOfActiveEnemyOnScreen(this)) {
        auto* beast = dynamic_cast<NPCEnemy*>(p);
        if (!beast)
            continue;
        const float d = (beast->transform().position() - here).sqrMagnitude();
        if (!found || d < best) {
            found = true;
            best = d;
            _target = beast->Position();
        }
    }
    return _target;
}

bool HuskyPet::IsEnemyActiveOnScreen() {
    return !ObjecPoolManagerExtension::GetListOfActiveEnemyOnScreen(this).empty();
}

// Runs at three times the pet speed, so 2 becomes 6, until within 0.5 of the target. Arrival alone
// does not mean a bite: the bite area must have raised isAttack_, otherwise the husky looks again
// for beasts.
nf::Routine HuskyPet::Run() {
    while (AgentDistanceToTarget() > 0.5f) {
        SetBool(AnimationStringName::Run, true);
        SetBool(AnimationStringName::Walk, false);
        SetBool(AnimationStringName::Idle1, false);
        SetBool(AnimationStringName::Idle2, false);
        if (Agent* a = GetAgent()) {
            a->SetSpeed(3 * PetSpeed());
            a->SetSingleDestination();
        }
        co_await nf::nextFrame();
    }
    SetBool(AnimationStringName::Run, false);
    co_await nf::nextFrame();
    if (Agent* a = GetAgent())
        a->SetSpeed(0);
    PlaceAgentHere();
    if (isAttack_) {
        // Stops OnUpdate from moving the target while the husky bites.
        isChasing = false;
        AttackEnemy();
    } else {
        DetectStateAfterAttack();
    }
}

void HuskyPet::AttackEnemy() {
    if (!isAttack_)
        return;
    PlayNamedSound(SoundType::DogAttack8);
    SetTrigger(AnimationStringName::Attack);
    if (NPCEnemy* beast = SetNPCEnemy()) {
        // Damage comes from the player's own record of this pet, read at each bite so a changed
        // record counts at once. Without a record the bite deals 0.
        auto pet = DataHolder::LoadPlayerPetDataAtID(petID);
        beast->TakeDamage(pet ? pet->damageAttack : 0);
    }
    if (Agent* a = GetAgent())
        a->SetSpeed(0);
    PlaceAgentHere();
}

// Lowering the attack flag lets the bite area note a beast again, since it ignores contacts while
// the flag is up.
void HuskyPet::UiCallback_SetAttact() {
    isChasing = true;
    isAttack_ = false;
}

// Keeps isChasing in step with the state: both are set for a chase if a beast is still active, and
// for rest if not. They must be set before HandleState acts on the state.
void HuskyPet::DetectStateAfterAttack() {
    isAborted = true;
    if (IsEnemyActiveOnScreen()) {
        _state = AnimalState::Run;
        isChasing = true;
    } else {
        isChasing = false;
        _state = AnimalState::Idle;
    }
    Character::HandleState();
}

void HuskyPet::OnClick() {
    Character::OnClick();
    SetTrigger(AnimationStringName::Tap);
    SpawnCoin();
}

// ---- rabbit

void RatPet::describe(nf::ComponentType& type) {
    NPCPet::describe(type);
    type.method("UiCallback_DetectStateAfterCollecting", &RatPet::UiCallback_DetectStateAfterCollecting);
}

void RatPet::Initial() {
    _state = AnimalState::Idle;
    HandleState();
}

// A rabbit already running keeps its course. Otherwise the target is set before the state changes,
// because Run measures its distance to that target from its first step.
void RatPet::SetActiveState() {
    if (_state == AnimalState::Run)
        return;
    isAborted = true;
    target = DetectTarget();
    if (Agent* a = GetAgent())
        a->SetTarget(target);
    _state = AnimalState::Run;
    HandleState();
}

// Returns the nearest active item by squared distance, or a wander point when the list is empty.
nf::Vec2 RatPet::DetectTarget() {
    const auto& items = ObjecPoolManagerExtension::GetListOfActiveCollectableItemOnScreen(this);
    if (items.empty())
        return ConstantTarget();
    const nf::Vec3 here = transform().position();
    bool found = false;
    float best = 0;
    for (CollectableItem* item : items) {
        auto* component = dynamic_cast<nf::Component*>(item);
        if (!component)
            continue;
        const float d = (component->transform().position() - here).sqrMagnitude();
        if (!found || d < best) {
            found = true;
            best = d;
            _target = component->transform().position().xy();
        }
    }
    return _target;
}

bool RatPet::IsItemActiveOnScreen() {
    return !ObjecPoolManagerExtension::GetListOfActiveCollectableItemOnScreen(this).empty();
}

// Ends on arrival or when OnCollectingItem raises the abort flag. Both endings reach the decision
// at the bottom, which is why the pick-up itself chooses no state.
nf::Routine RatPet::Run() {
    while (AgentDistanceToTarget() > 0.03f && !isAborted) {
        SetBool(AnimationStringName::Idle1, false);
        SetBool(AnimationStringName::Idle2, false);
        SetBool(AnimationStringName::Walk, true);
        if (Agent* a = GetAgent()) {
            a->SetSpeed(1.5f * PetSpeed());
            a->SetSingleDestination();
        }
        co_await nf::nextFrame();
    }
    co_await nf::nextFrame();
    SetBool(AnimationStringName::Walk, false);
    StopAgent();
    PlaceAgentHere();
    UiCallback_DetectStateAfterCollecting();
}

void RatPet::OnCollectingItem() {
    isAborted = true;
    SetBool(AnimationStringName::Idle1, false);
    SetBool(AnimationStringName::Idle2, false);
    SetBool(AnimationStringName::Walk, false);
    SetTrigger(AnimationStringName::Attack);
    StopAgent();
    PlaceAgentHere();
}

void RatPet::UiCallback_DetectStateAfterCollecting() {
    // Counts decisions rather than items: a run that arrives without a pick-up adds one too.
    ++decisionsAfterCollecting_;
    isAborted = true;
    if (IsItemActiveOnScreen()) {
        target = DetectTarget();
        if (Agent* a = GetAgent())
            a->SetTarget(target);
        _state = AnimalState::Run;
    } else {
        _state = AnimalState::Idle;
    }
    HandleState();
}

// ---- unicorn

void UnicornPet::describe(nf::ComponentType& type) {
    NPCPet::describe(type);
    type.field("filterMask", &UnicornPet::filterMask);
    type.method("UiCallback_DetectStateAfterActive", &UnicornPet::UiCallback_DetectStateAfterActive);
}

// Clears the poses and halts the pet, then makes the hens lay straight away. The state stays as it
// was until UiCallback_DetectStateAfterActive returns the pet to Idle.
void UnicornPet::SetActiveStateForUnicorn() {
    isAborted = true;
    SetTrigger(AnimationStringName::Active);
    SetBool(AnimationStringName::Idle1, false);
    SetBool(AnimationStringName::Idle2, false);
    SetBool(AnimationStringName::Walk, false);
    PlayNamedSound(SoundType::UnicornActive16);
    StopAgent();
    PlaceAgentHere();
    SetSpawnItemState();
}

void UnicornPet::SetSpawnItemState() {
    // The buffer is reused between calls, so old pointers are cleared first. It holds ten
    // colliders within radius 4, and those that pass filterMask without being hens take up places
    // too.
    results.fill(nullptr);
    const int found = runtime().system<nf::PhysicsWorld>().overlapCircle(Position(), kRadius, filterMask,
                                                                         results.data(), kResults);
    for (int i = 0; i < found; ++i) {
        nf::Collider* c = results[size_t(i)];
        if (!c || !c->object().activeInHierarchy())
            continue;
        // Looks on the collider's own object only, so a collider on a child of a hen does not
        // count.
        auto* hen = c->object().getComponent<NPCAnimal>();
        if (hen && hen->objectType == ObjectType::Chickens)
            hen->ForceSpawnItem();
    }
}

void UnicornPet::UiCallback_DetectStateAfterActive() {
    _state = AnimalState::Idle;
    isAborted = true;
    HandleState();
}

// ---- husky bite area

void PetBit::describe(nf::ComponentType&) {}

void PetBit::awake() {
    keepLayerOutOfTaps(*this);
}

// Climbs from the parent upward and returns the closest husky above, or null when the area hangs
// under none.
HuskyPet* PetBit::Pet() const {
    for (nf::Object* o = object().parent(); o; o = o->parent())
        if (auto* husky = o->getComponent<HuskyPet>())
            return husky;
    return nullptr;
}

// Reacts to staying rather than entering, so a beast still inside is noted again once the attack
// flag drops. While the flag is up, the first beast noted remains the one to bite, even if others
// come in.
void PetBit::onTriggerStay(nf::Collider& other) {
    if (!other.object().compareTag(tagEnemy))
        return;
    HuskyPet* husky = Pet();
    if (!husky || husky->IsAttack())
        return;
    if (auto* beast = other.object().getComponent<NPCEnemy>()) {
        husky->SetSetNPCEnemy(beast);
        husky->SetIsAttack(true);
    }
}

void PetBit::onTriggerExit(nf::Collider&) {
    if (HuskyPet* husky = Pet())
        husky->SetIsAttack(false);
}

} // namespace nightfold
