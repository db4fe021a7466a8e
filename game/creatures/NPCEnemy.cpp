/*
 * Drives a raiding beast from its set-up until it leaves the farm. The current step is held in
 * _state; a method that changes course sets it, and usually target, before calling HandleState,
 * while isAborted breaks off a walk in progress. A hunt idles, walks to where the nearest animal
 * stood, and ends in a bite, reported by EnemyBit, or in flight. Catches gather in catchAnimal,
 * which goes to the controller at the exit, or back onto the farm when the hit points run out.
 * Carrying and fleeing both finish through StepTowardExit, OnExit and InactiveBeast.
 */
#include "game/creatures/NPCEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/creatures/Agent.h"
#include "game/creatures/NPCAnimal.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/quests/QuestProgress.h"
#include "game/services/AnimationStringName.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/services/WaitForTime.h"
#include "game/tutorial/TutorialState.h"

#include <cmath>

namespace nightfold {

// Templates and animation events find these members by the quoted names, so renaming a member in
// C++ must leave its text here unchanged.
void NPCEnemy::describe(nf::ComponentType& type) {
    Character::describe(type);
    type.field("_renderer", &NPCEnemy::_renderer);
    type.field("_carry", &NPCEnemy::_carry);
    type.field("_hpFill", &NPCEnemy::_hpFill);
    type.method("UiCallback_SetCatchedStateAnimal", &NPCEnemy::UiCallback_SetCatchedStateAnimal);
    type.method("UiCallback_DetectStateAfterCatching", &NPCEnemy::UiCallback_DetectStateAfterCatching);
    type.method("OnExit", &NPCEnemy::OnExit);
}

void NPCEnemy::OnAwake() {
    Character::OnAwake();
    // A renderer set by the template wins; otherwise the first one found on the object or its
    // children does the flashing.
    if (!_renderer)
        _renderer = nf::Handle<nf::SpriteRenderer>(object().getComponentInChildren<nf::SpriteRenderer>(true));
}

void NPCEnemy::OnStart() {
    Character::OnStart();
    if (auto* r = _renderer.get())
        r->setFloat("_FillPhase", 0);
    catchAnimal.clear();
    // A negative count cast to size_t would become a huge number and make reserve throw, hence the
    // floor of zero.
    catchAnimal.reserve(size_t(_countAnimal > 0 ? _countAnimal : 0));
    animalActiveList.clear();
    if (auto* c = Controller())
        exitPointList = c->exitPointList;
}

void NPCEnemy::SetupBeastData(nf::Object* agentObject, AnimalState state, float speedMove, int32_t hp,
                              int32_t countAnimal, nf::Vec3 startPos) {
    // The fields come first because the steps below read them: the agent takes _moveSpeed, and the
    // bar divides _hp by _maxHp, so hp is stored in both and the bar starts full.
    _state = state;
    _moveSpeed = speedMove;
    _hp = hp;
    _maxHp = hp;
    _countAnimal = countAnimal;
    transform().setPosition(startPos);
    agent = nf::Handle<Agent>(agentOf(agentObject));
    if (Agent* a = GetAgent()) {
        a->SetSpeed(_moveSpeed);
        PlaceAgentHere();
    }
    // A pooled beast comes back with an empty hold and no prey of its last night.
    catchAnimal.clear();
    // Must follow the clear, since it draws whatever the hold has last; an empty hold makes the
    // jaws' picture transparent.
    ShowCatch();
    animal = nullptr;
    if (auto* r = _renderer.get())
        r->setFloat("_FillPhase", 0);
    ShowHp();
}

void NPCEnemy::ShowHp() {
    nf::SpriteRenderer* fill = _hpFill.get();
    if (!fill)
        return;
    nf::Object* bar = fill->object().parent();
    const bool shown = _hp > 0 && _maxHp > 0;
    if (bar)
        bar->setActive(shown);
    // Leaving here also keeps the division below from meeting a _maxHp of zero.
    if (!shown)
        return;
    // Shortened from the right: the fill keeps its left end where the full bar starts.
    const float left = float(_hp) / float(_maxHp);
    const auto& sprite = fill->sprite();
    const float width = sprite ? sprite->width / sprite->pixelsPerUnit : 0;
    nf::Transform& t = fill->transform();
    t.setLocalScale({left, 1, 1});
    nf::Vec3 at = t.localPosition();
    // Scaling shrinks the picture about its centre, so it is moved left by half of what was lost.
    // With 3 of 4 hit points and a width of 2, the scale is 0.75 and x is -0.25: the bar spans -1
    // to 0.5, with its left end still at -1.
    at.x = -width * (1 - left) / 2;
    t.setLocalPosition(at);
}

void NPCEnemy::ShowCatch() {
    nf::SpriteRenderer* carry = _carry.get();
    if (!carry)
        return;
    nf::Color c = carry->color();
    // Starts out transparent, and turns opaque only if the latest catch has a "Body" child with a
    // sprite renderer to copy the picture from.
    c.a = 0;
    if (!catchAnimal.empty())
        if (nf::Object* body = catchAnimal.back()->object().find("Body"))
            if (auto* picture = body->getComponent<nf::SpriteRenderer>()) {
                carry->setSprite(picture->sprite());
                c.a = 1;
            }
    carry->setColor(c);
}

void NPCEnemy::Flip(nf::Vec3 here) {
    Character::Flip(here);
    // The jaws are drawn on the left; facing right they are on the right.
    if (nf::SpriteRenderer* carry = _carry.get()) {
        nf::Transform& t = carry->transform();
        nf::Vec3 p = t.localPosition();
        // Taking the absolute value first makes the result depend on facingRight alone, so
        // repeated calls do not swing the picture back and forth.
        p.x = facingRight ? std::fabs(p.x) : -std::fabs(p.x);
        t.setLocalPosition(p);
    }
}

namespace {
float sqrDistance3(nf::Vec3 a, nf::Vec3 b) {
    return (a - b).sqrMagnitude();
}
} // namespace

// Picks the nearest listed animal, marks it as targeted and returns its position at this moment;
// the beast does not follow if the animal moves on. With no animal to choose, it returns
// ConstantTarget and leaves the earlier prey fields as they were.
nf::Vec2 NPCEnemy::DetectTarget() {
    animalActiveList.clear();
    for (PooledAnimal* p : ObjecPoolManagerExtension::GetListOfActiveAnimalOnScreen(this))
        if (auto* a = dynamic_cast<NPCAnimal*>(p))
            animalActiveList.push_back(a);
    if (animalActiveList.empty())
        return ConstantTarget();
    const nf::Vec3 here = transform().position();
    NPCAnimal* best = nullptr;
    float bestDistance = 0;
    for (NPCAnimal* a : animalActiveList) {
        const float d = sqrDistance3(a->transform().position(), here);
        // Squared distances order the same way as real ones: animals 3 and 5 units away compare as
        // 9 and 25. On a tie the earlier one in the list stays.
        if (!best || d < bestDistance) {
            best = a;
            bestDistance = d;
        }
    }
    _target = best->Position();
    animal = best;
    animalHandle = nf::Handle<nf::Component>(static_cast<nf::Component*>(best));
    animal->SetOnTarget(true);
    return _target;
}

// Returns the nearest exit that still exists and releases the prey, since a beast on its way out
// no longer hunts. If no exit is found, _target keeps its previous value and that is returned.
nf::Vec2 NPCEnemy::DetectExitPoint() {
    const nf::Vec3 here = transform().position();
    bool found = false;
    float bestDistance = 0;
    for (const auto& h : exitPointList) {
        nf::Object* exit = h.get();
        if (!exit)
            continue;
        const float d = sqrDistance3(exit->transform().position(), here);
        if (!found || d < bestDistance) {
            found = true;
            bestDistance = d;
            _target = exit->transform().position().xy();
        }
    }
    ClearPreyMark();
    return _target;
}

void NPCEnemy::ClearPreyMark() {
    // The prey may have gone back to its pool meanwhile; its object stays, so the mark is cleared.
    if (animal && animalHandle)
        animal->SetOnTarget(false);
}

void NPCEnemy::SetTargetAnimal(bool isTarget) {
    if (animal && animalHandle)
        animal->SetOnTarget(isTarget);
}

void NPCEnemy::Initial() {
    _state = AnimalState::Idle;
    // The target is chosen before HandleState so that the walk after the idle second has somewhere
    // to go.
    target = DetectTarget();
    HandleState();
    catchAnimal.clear();
}

nf::Routine NPCEnemy::Idle() {
    co_await WaitForTime::OneSeconds();
    _state = AnimalState::Walk;
    HandleState();
}

nf::Routine NPCEnemy::Walk() {
    if (Agent* a = GetAgent())
        a->SetTarget(target);
    // Ends on arrival, within 0.03 units of the target, or as soon as something such as a bite
    // sets isAborted.
    while (!isAborted && AgentDistanceToTarget() > 0.03f) {
        if (Agent* a = GetAgent())
            a->SetSingleDestination();
        SetBool(AnimationStringName::Run, false);
        SetBool(AnimationStringName::Walk, true);
        SetBool(AnimationStringName::Hold, false);
        co_await nf::nextFrame();
    }
    co_await nf::nextFrame();
    SetBool(AnimationStringName::Walk, false);
    StopAgent();
    PlaceAgentHere();
    // An aborted walk stops here, because whoever aborted it also decides the next step; going on
    // would send the beast to AbortedChecking.
    if (isAborted)
        co_return;
    co_await WaitForTime::OneSeconds();
    if (auto* a = Anim())
        a->play(AnimationStringName::Idle);
    AbortedChecking();
}

// Decides what follows a walk that reached the prey's spot. Without a bite the beast gives up and
// flees, unless the tutorial holds catches back at night. If isAborted was set during the last
// wait, the state already chosen is kept and handled.
void NPCEnemy::AbortedChecking() {
    if (!isAborted && HuntsOnWithoutCatching()) {
        // No catch is allowed yet: stay on the farm and go after the prey's new spot.
        ClearPreyMark();
        target = DetectTarget();
        _state = AnimalState::Idle;
        HandleState();
        return;
    }
    if (!isAborted) {
        ClearPreyMark();
        target = DetectExitPoint();
        isAborted = true;
        _state = AnimalState::Run;
    }
    HandleState();
}

// Needs both a tutorial state and a controller; if either is absent the answer is false and the
// beast flees as usual.
bool NPCEnemy::HuntsOnWithoutCatching() const {
    const TutorialState* t = TutorialState::Current();
    const GameLogicController* game = Controller();
    return t && t->HoldsCatches() && game && !game->IsDay();
}

// Takes one animal into the hold, unless the beast is fleeing or full. With _countAnimal at 2,
// bites count while the hold has 0 or 1 animals, and a third is ignored.
void NPCEnemy::OnBittingAnimal(NPCAnimal* bitten) {
    if (!bitten || _state == AnimalState::Run || int32_t(catchAnimal.size()) >= _countAnimal)
        return;
    // Until the player has been taught to tap beasts, a bite takes nothing.
    if (const TutorialState* t = TutorialState::Current(); t && t->HoldsCatches())
        return;
    // An animal already taken this frame (by this beast or another) cannot be taken twice.
    if (!bitten->object().activeInHierarchy())
        return;
    isAborted = true;
    SetTrigger(AnimationStringName::Catch);
    SetBool(AnimationStringName::Run, false);
    SetBool(AnimationStringName::Walk, false);
    SetBool(AnimationStringName::Hold, false);
    // The state is set before HandleState, which acts on it. The animal's own isAborted is raised
    // as well, so that its current routine can see it has been interrupted.
    bitten->_state = AnimalState::Catched;
    bitten->isAborted = true;
    bitten->HandleState();
    catchAnimal.push_back(bitten);
    ShowCatch();
}

// Puts the whole hold into the caught state again, not just the latest bite.
void NPCEnemy::UiCallback_SetCatchedStateAnimal() {
    for (NPCAnimal* a : catchAnimal) {
        a->_state = AnimalState::Catched;
        a->isAborted = true;
        a->HandleState();
    }
}

void NPCEnemy::UiCallback_DetectStateAfterCatching() {
    // A beast chased off during its catch animation is already heading out, and this late call
    // must not turn it back to hunting or carrying.
    if (_state == AnimalState::Run)
        return;
    const bool free = !ObjecPoolManagerExtension::GetListOfActiveAnimalOnScreen(this).empty();
    // With a count of 2, one catch and another animal still active, the beast walks on to new
    // prey; with two catches, or no animal left, it carries what it has to the exit.
    if (int32_t(catchAnimal.size()) < _countAnimal && free) {
        target = DetectTarget();
        _state = AnimalState::Walk;
    } else {
        target = DetectExitPoint();
        _state = AnimalState::MoveCatch;
    }
    isAborted = true;
    HandleState();
}

nf::Routine NPCEnemy::MoveCatch() {
    if (Agent* a = GetAgent())
        a->SetTarget(target);
    // Carrying is slower than fleeing: at a _moveSpeed of 2 the beast carries at 3 and flees at 4.
    while (!StepTowardExit(1.5f * _moveSpeed, false, true))
        co_await nf::nextFrame();
}

nf::Routine NPCEnemy::Run() {
    if (Agent* a = GetAgent())
        a->SetTarget(target);
    while (!StepTowardExit(2 * _moveSpeed, true, false))
        co_await nf::nextFrame();
}

bool NPCEnemy::StepTowardExit(float speed, bool running, bool holding) {
    // Arrival is tested before any movement, so OnExit runs once and the caller's loop ends on the
    // true returned here.
    if (AgentDistanceToTarget() <= 0.03f) {
        OnExit();
        return true;
    }
    SetBool(AnimationStringName::Run, running);
    SetBool(AnimationStringName::Walk, false);
    SetBool(AnimationStringName::Hold, holding);
    if (Agent* a = GetAgent()) {
        a->SetSpeed(speed);
        a->SetSingleDestination();
    }
    return false;
}

void NPCEnemy::OnExit() {
    if (!catchAnimal.empty()) {
        if (auto* c = Controller()) {
            // The controller takes a list of PooledAnimal pointers, and a vector of NPCAnimal
            // pointers does not convert to one, so each pointer is converted into a new vector.
            // That vector is local and lasts only until this block ends.
            std::vector<PooledAnimal*> caught(catchAnimal.begin(), catchAnimal.end());
            c->AddAnimalCatchedList(&caught);
        }
        catchAnimal.clear();
        ShowCatch();
    }
    InactiveBeast();
}

void NPCEnemy::InactiveBeast() {
    // The agent is a separate object, so it is placed, stopped and switched off on its own before
    // the beast's object goes inactive.
    PlaceAgentHere();
    StopAgent();
    if (Agent* a = GetAgent())
        a->object().setActive(false);
    object().setActive(false);
}

int32_t NPCEnemy::HouseClickDamage() {
    const auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
    // Without a house record for the player's level the damage is 0, and a tap then costs the
    // beast no hit points.
    return house ? house->clickDamage : 0;
}

void NPCEnemy::OnClick() {
    // Beasts take damage from step 6 of the tutorial on.
    const TutorialState* t = TutorialState::Current();
    if (!t || t->TutorialIndex() <= 5 || _state == AnimalState::Run)
        return;
    PlayNamedSound(SoundType::BeastHit9);
    TakeDamage(HouseClickDamage());
}

void NPCEnemy::CountAndNotice(ObjectType objectType, ActionType actionType, int32_t amount) {
    QuestProgress::Report(objectType, actionType, amount);
}

void NPCEnemy::TakeDamage(int hp) {
    // A beast at zero ignores further hits, so the flight, the returned animals, the coin and the
    // quest count happen once per beast.
    if (_hp <= 0)
        return;
    _hp -= hp;
    ShowHp();
    ObjecPoolManagerExtension::SpawnPopUpAtItemType(this, ItemType::DamagePopUp, -hp, Position());
    startRoutine(AttackEffect());
    CountAndNotice(ObjectType::Damage, ActionType::Deal, HouseClickDamage());
    if (_hp <= 0) {
        // The last hit may overshoot: from 3 hit points, two hits of 2 give 1 and then -1, which
        // is raised to 0 before the bar is hidden.
        _hp = 0;
        ShowHp();
        target = DetectExitPoint();
        isAborted = true;
        _state = AnimalState::Run;
        HandleState(); // also ends a carry in progress: one flight to the exit
        ReturnCatchedAnimal();
        SpawnCoin();
        CountAndNotice(ObjectType::Beasts, ActionType::ChaseAway, 1);
    }
}

// Shows the tap effect and flashes the beast white Flashes times. The handles are asked again
// after each wait, because the renderer or the effect may be gone by then.
nf::Routine NPCEnemy::AttackEffect() {
    nf::Handle<nf::Object> effect(ObjecPoolManagerExtension::SpawnFXAtFxType(this, FxType::Tap, Position()));
    if (nf::Object* e = effect.get())
        e->setActive(true);
    int count = 0;
    while (true) {
        if (auto* r = _renderer.get()) {
            r->setFloat("_FillPhase", 1);
            r->setColor("_FillColor", nf::Color{1, 1, 1, 1});
        }
        co_await WaitForTime::PointOneOneFives();
        if (auto* r = _renderer.get())
            r->setFloat("_FillPhase", 0);
        co_await nf::nextFrame();
        if (++count >= Flashes)
            break;
    }
    if (nf::Object* e = effect.get())
        e->setActive(false);
}

void NPCEnemy::ReturnCatchedAnimal() {
    if (!catchAnimal.empty())
        GetBackAnimal(catchAnimal, Position());
}

// Only the type and level of each caught animal are used: the pool places an animal from the
// matching catalogue record, at a random offset from startPos so that several do not land on one
// spot. The list is passed by reference, so clearing it empties the beast's own hold, and
// ShowCatch must come after that.
void NPCEnemy::GetBackAnimal(std::vector<NPCAnimal*>& catchedAnimalList, nf::Vec2 startPos) {
    for (NPCAnimal* a : catchedAnimalList) {
        const auto record = DataHolder::GetAnimalAtType(a->objectType, a->level);
        const nf::Vec2 offset = CreateRandomVector(0.5f, -0.5f);
        ObjecPoolManagerExtension::LoadAnimalObject(this, record.get(), AnimalState::None, startPos + offset);
    }
    ClearPreyMark();
    catchedAnimalList.clear();
    ShowCatch();
}

// ---- bite area

void EnemyBit::describe(nf::ComponentType&) {}

void EnemyBit::awake() {
    keepLayerOutOfTaps(*this);
}

// The NPCAnimal must sit on the same object as the collider that entered. The beast is looked for
// upwards from the parent, and the nearest one found gets the bite.
void EnemyBit::onTriggerEnter(nf::Collider& other) {
    if (!other.object().compareTag(tagAnimal))
        return;
    auto* bitten = other.object().getComponent<NPCAnimal>();
    if (!bitten)
        return;
    for (nf::Object* o = object().parent(); o; o = o->parent())
        if (auto* beast = o->getComponent<NPCEnemy>()) {
            beast->OnBittingAnimal(bitten);
            return;
        }
}

// Clears the component's layer from the shared tap mask: a mask of 1111 with layer bit 0100
// becomes 1011. This applies to the whole layer, so anything else on it stops taking taps too;
// calling it again for the same layer changes nothing.
void keepLayerOutOfTaps(nf::Component& component) {
    auto& physics = component.runtime().system<nf::PhysicsWorld>();
    nf::LayerMask mask = physics.tapMask();
    mask.bits &= ~nf::LayerMask::of(component.object().layer()).bits;
    physics.setTapMask(mask);
}

} // namespace nightfold
