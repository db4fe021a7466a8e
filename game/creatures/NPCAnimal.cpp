/*
 * Runs a farm animal's day as a loop between Idle and Walk. By day OnUpdate counts down two
 * cooldowns and raises isSpawnItem or isSpawnAnimal; Idle later acts on those flags, and the
 * spawning methods lower them and restart the timers. SetupCharacterData has to run first, since
 * it binds the agent and loads the intervals. Sleep, merging and catching come from outside
 * through the Setup methods, and UiCallback_InActiveAnimal takes both the animal and its agent out
 * of play.
 */
#include "game/creatures/NPCAnimal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/creatures/Agent.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AnimationStringName.h"
#include "game/services/AudioManager.h"
#include "game/tutorial/TutorialState.h"

namespace nightfold {

void NPCAnimal::describe(nf::ComponentType& type) {
    Character::describe(type);
    type.field("level", &NPCAnimal::level);
    type.field("objectType", &NPCAnimal::objectType);
    type.method("UiCallback_InActiveAnimal", &NPCAnimal::UiCallback_InActiveAnimal);
    type.method("PlaySpawnSound", &NPCAnimal::PlaySpawnSound);
    type.method("BeforeInActive", &NPCAnimal::BeforeInActive);
    type.method("ForceSpawnItem", &NPCAnimal::ForceSpawnItem);
}

namespace {
bool isDay() {
    auto* c = GameLogicController::Instance();
    return c && c->IsDay();
}
} // namespace

void NPCAnimal::SetupCharacterData(ItemType itemType, nf::Object* agentObject, AnimalState state,
                                   bool onTargetIn, int32_t extraItem, float timeItemSpawn,
                                   float timeAnimalSpawn, nf::Vec2 startPos) {
    _timeIntervalItemSpawn = timeItemSpawn;
    _timeIntervalAnimalSpawn = timeAnimalSpawn;
    _state = state;
    _itemType = itemType;
    _extraItem = extraItem;
    // The depth is ten times the height, the same rule that Agent::lateUpdate applies.
    transform().setPosition({startPos.x, startPos.y, 10 * startPos.y});
    _timeCooldownItemSpawn = timeItemSpawn;
    _timeCooldownAnimalSpawn = timeAnimalSpawn;
    onTarget = onTargetIn;
    // With the target at the starting point the distance is about zero, so the first Walk picks a
    // wander point.
    target = startPos;
    agent = nf::Handle<Agent>(agentOf(agentObject));
    if (Agent* a = GetAgent()) {
        a->SetSpeed(speed);
        // Needs the body's position set above. The agent may still stand where its last user left
        // it, and OnUpdate would pull the body there.
        PlaceAgentHere();
        a->SetTarget(target);
    }
}

void NPCAnimal::OnUpdate() {
    // Comes before the day test, so the body follows its agent at night too.
    Character::OnUpdate();
    if (!isDay() || isSleep_)
        return;
    const float dt = time().deltaTime();
    // An interval of zero turns the timer off. Once the cooldown has run out this test fails, so
    // the flag is raised once and the count waits until the spawning method restarts it.
    if (_timeCooldownItemSpawn > 0 && _itemType != ItemType::None && _timeIntervalItemSpawn > 0) {
        _timeCooldownItemSpawn -= dt;
        if (_timeCooldownItemSpawn <= 0)
            isSpawnItem = true;
    }
    if (_timeCooldownAnimalSpawn > 0 && _timeIntervalAnimalSpawn > 0) {
        _timeCooldownAnimalSpawn -= dt;
        if (_timeCooldownAnimalSpawn <= 0)
            isSpawnAnimal = true;
    }
}

nf::Routine NPCAnimal::Idle() {
    if (isAborted || isSleep_)
        co_return;
    float idleTime = float(random().range(3, 8));
    const int pose = random().range(1, 3);
    SetBool(AnimationStringName::Idle1, pose == 1);
    SetBool(AnimationStringName::Idle2, pose == 2);
    SetBool(AnimationStringName::Walk, false);
    SetBool(AnimationStringName::Sleep, false);
    // The egg-collecting tutorial step always finds an egg to tap.
    if (const TutorialState* t = TutorialState::Current();
        t && t->TutorialIndex() == 3 && !ObjecPoolManagerExtension::IsNormalEggActiveOnScreen(this))
        ItemSpawning();
    while (idleTime > 0 && !isAborted) {
        idleTime -= time().deltaTime();
        // A flag raised during the second pose or a walk is kept until the animal next idles in
        // the first pose.
        if (pose == 1) {
            if (isSpawnItem)
                ItemSpawning();
            if (isSpawnAnimal)
                SpawnAnimal();
        }
        co_await nf::nextFrame();
    }
    co_await nf::nextFrame();
    // Makes AbortedChecking dispatch the Walk chosen below; with the flag down it would go back to
    // Idle.
    isAborted = true;
    _state = AnimalState::Walk;
    AbortedChecking();
}

nf::Routine NPCAnimal::Walk() {
    Agent* a = GetAgent();
    // An animal that has reached its old target gets a new one; one whose walk was broken off
    // farther away keeps its target and resumes the trip.
    if (a && AgentDistanceToTarget() < 0.3f) {
        target = ConstantTarget();
        a->SetTarget(target);
    }
    if (isAborted || isSleep_)
        co_return;
    while (!isAborted && !isSleep_ && AgentDistanceToTarget() > 0.3f) {
        // Aiming again on each step corrects the direction as the agent moves and restarts an
        // agent that was stopped.
        if (Agent* ag = GetAgent())
            ag->SetSingleDestination();
        SetBool(AnimationStringName::Walk, true);
        SetBool(AnimationStringName::Idle1, false);
        SetBool(AnimationStringName::Idle2, false);
        SetBool(AnimationStringName::Sleep, false);
        co_await nf::nextFrame();
    }
    co_await nf::nextFrame();
    SetBool(AnimationStringName::Walk, false);
    PlaceAgentHere();
    StopAgent();
    isAborted = true;
    _state = AnimalState::Idle;
    AbortedChecking();
}

// Ends when SetupSleepState(false) lowers isSleep_: the loop sees it on its next step, and
// RandomAction returns the animal to Idle.
nf::Routine NPCAnimal::Sleep() {
    while (isSleep_ && !isAborted) {
        SetBool(AnimationStringName::Walk, false);
        SetBool(AnimationStringName::Idle1, false);
        SetBool(AnimationStringName::Idle2, false);
        SetBool(AnimationStringName::Sleep, true);
        StopAgent();
        co_await nf::nextFrame();
    }
    SetBool(AnimationStringName::Sleep, false);
    RandomAction();
}

// The two early returns drop calls that would change nothing, so repeated calls do not restart the
// Sleep routine. Waking just lowers the flag and leaves the change of state to that routine.
void NPCAnimal::SetupSleepState(bool sleep) {
    const bool inSleep = _state == AnimalState::Sleep;
    if (inSleep && isSleep_ && sleep)
        return;
    if (!inSleep && !isSleep_ && !sleep)
        return;
    isSleep_ = sleep;
    if (sleep) {
        _state = AnimalState::Sleep;
        // Keeps AbortedChecking from replacing Sleep with Idle; HandleState lowers the flag again
        // before the Sleep loop tests it.
        isAborted = true;
        AbortedChecking();
    }
}

// The state passed in is not used. By day this starts the disappearing animation; the animal stays
// active until UiCallback_InActiveAnimal is called.
void NPCAnimal::SetupMergeState(AnimalState) {
    if (isDay())
        BeforeInActive();
}

void NPCAnimal::SetupCatchState(AnimalState catchState) {
    _state = catchState;
    isAborted = true;
    HandleState();
}

// Makes a separate request for each item, so each gets its own random spot. A count of zero or
// less lays nothing.
void NPCAnimal::LayItems() {
    for (int i = 0; i < _extraItem; ++i) {
        const nf::Vec2 at = SpawnPosition();
        SetISpawnOBject(std::make_shared<SpawnItem>(at, _itemType, 1));
        iSpawnObject->SpawnObject();
    }
}

void NPCAnimal::ItemSpawning() {
    if (isSleep_ || _extraItem < 0)
        return;
    // With nothing to lay the flag is lowered but the cooldown is not restarted, so a timer that
    // has run out stays idle until the next setup.
    if (_extraItem == 0) {
        isSpawnItem = false;
        return;
    }
    LayItems();
    _timeCooldownItemSpawn = _timeIntervalItemSpawn;
    isSpawnItem = false;
}

// Lays the items at once by day and leaves the flag and the cooldown alone, so the regular laying
// keeps its schedule.
void NPCAnimal::ForceSpawnItem() {
    if (!isDay())
        return;
    LayItems();
}

void NPCAnimal::SpawnAnimal() {
    if (isSleep_)
        return;
    const nf::Vec2 at = SpawnPosition();
    SetISpawnOBject(std::make_shared<nightfold::SpawnAnimal>(at, objectType));
    iSpawnObject->SpawnObject();
    isSpawnAnimal = false;
    _timeCooldownAnimalSpawn = _timeIntervalAnimalSpawn;
}

void NPCAnimal::BeforeInActive() {
    SetTrigger(AnimationStringName::Disappear);
}

void NPCAnimal::UiCallback_InActiveAnimal() {
    PlaceAgentHere();
    StopAgent();
    // The agent is an object of its own, so switching off the animal alone would leave it active.
    // It is stopped first so that it carries no velocity into its next use.
    if (Agent* a = GetAgent())
        a->object().setActive(false);
    object().setActive(false);
}

void NPCAnimal::Catched() {
    UiCallback_InActiveAnimal();
}

void NPCAnimal::PlaySpawnSound() {
    PlayNamedSound(SoundType::AnimalAppear18);
}

void NPCAnimal::OnClick() {
    Character::OnClick();
    SetTrigger(AnimationStringName::Tap);
    SpawnCoin();
}

} // namespace nightfold
