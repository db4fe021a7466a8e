/*
 * Runs a creature as a state machine: code sets _state, and HandleState ends the running behaviour
 * and starts the one for that state. A creature left in None is started by its first OnUpdate,
 * which goes through Initial to Idle. Routines share isAborted with their callers: it breaks their
 * loops, and in AbortedChecking it means that the next state is already chosen. Where there is an
 * agent, OnUpdate copies its position to the body, so movement goes through the agent.
 */
#include "game/creatures/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "game/creatures/Agent.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/tutorial/TutorialState.h"

namespace nightfold {

void Character::describe(nf::ComponentType& type) {
    type.field("speed", &Character::speed);
    type.field("_minX", &Character::_minX);
    type.field("_minY", &Character::_minY);
    type.field("_maxX", &Character::_maxX);
    type.field("_maxY", &Character::_maxY);
}

GameLogicController* Character::Controller() {
    return GameLogicController::Instance();
}

nf::Vec2 Character::Position() const {
    return transform().position().xy();
}

Agent* Character::GetAgent() const {
    return agent.get();
}

nf::Animator* Character::Anim() const {
    return _animator.get();
}

void Character::SetBool(const char* name, bool value) {
    if (auto* a = Anim())
        a->setBool(name, value);
}

void Character::SetTrigger(const char* name) {
    if (auto* a = Anim())
        a->setTrigger(name);
}

// ---- hooks

void Character::awake() {
    OnAwake();
}
void Character::start() {
    OnStart();
}
void Character::update() {
    OnUpdate();
}

void Character::lateUpdate() {
    const nf::Vec3 here = transform().position();
    if (here.y != temptPos.y)
        Flip(here);
}

void Character::OnAwake() {
    _animator = nf::Handle<nf::Animator>(object().getComponent<nf::Animator>());
    std::vector<nf::SpriteRenderer*> found;
    object().getComponentsInChildren<nf::SpriteRenderer>(found, true);
    for (auto* r : found)
        renderers_.emplace_back(r);
}

void Character::OnStart() {
    temptPos = transform().localPosition();
}

void Character::OnUpdate() {
    // None marks a creature that has not begun, such as one just set up by a pool. Initial is set
    // before the dispatch, so this branch is not taken again on the next frame.
    if (_state == AnimalState::None) {
        _state = AnimalState::Initial;
        HandleState();
    }
    if (Agent* a = GetAgent())
        transform().setPosition(a->transform().position());
}

void Character::Flip(nf::Vec3 here) {
    Agent* a = GetAgent();
    if (!a)
        return;
    // The target, not the direction of travel, decides; straight above or below counts as right.
    facingRight = !(a->Target().x < here.x);
    if (shownFacingRight_ == facingRight)
        return;
    shownFacingRight_ = facingRight;
    for (auto& r : renderers_)
        if (auto* renderer = r.get())
            renderer->setFlipX(facingRight);
}

// ---- state dispatch

void Character::StartBehaviour(nf::Routine routine) {
    behaviour_ = startRoutine(std::move(routine));
}

void Character::HandleState() {
    // Lowered before the new routine starts; otherwise its loops, which test the flag, would end
    // at once.
    isAborted = false;
    // The routine started last ends here (at once, or at its next wait if it is the caller).
    if (behaviour_) {
        // The member is emptied before the stop, so it no longer names a routine that is ending if
        // the new state starts none.
        const nf::RoutineId previous = behaviour_;
        behaviour_ = {};
        stopRoutine(previous);
    }
    if (_state == AnimalState::Initial) {
        // Initial dispatches the first state itself; reading the state again here would start the
        // first routine twice.
        Initial();
        return;
    }
    switch (_state) {
    case AnimalState::Idle:
        StartBehaviour(Idle());
        break;
    case AnimalState::Walk:
        StartBehaviour(Walk());
        break;
    case AnimalState::Catch:
        Catch();
        break;
    case AnimalState::Sleep:
        StartBehaviour(Sleep());
        break;
    case AnimalState::MoveCatch:
        StartBehaviour(MoveCatch());
        break;
    case AnimalState::Run:
        StartBehaviour(Run());
        break;
    case AnimalState::Catched:
        Catched();
        break;
    default:
        break; // Merge, None, Attack, SpawnItem: the creature stands still
    }
}

void Character::Initial() {
    // The state must leave Initial before the dispatch, or HandleState would call Initial again
    // without end.
    _state = AnimalState::Idle;
    HandleState();
}

void Character::RandomAction() {
    _state = AnimalState::Idle;
    HandleState();
}

// A raised flag means the caller has already put the next state in _state, so it is dispatched as
// it stands. With the flag down, RandomAction overwrites _state with Idle.
void Character::AbortedChecking() {
    if (isAborted)
        HandleState();
    else
        RandomAction();
}

// This and the four routines below are placeholders for kinds that do not override them: they wait
// a frame and end without choosing another state.
nf::Routine Character::Walk() {
    co_await nf::nextFrame();
}
nf::Routine Character::Idle() {
    co_await nf::nextFrame();
}
nf::Routine Character::Sleep() {
    co_await nf::nextFrame();
}
nf::Routine Character::MoveCatch() {
    co_await nf::nextFrame();
}
nf::Routine Character::Run() {
    co_await nf::nextFrame();
}

// ---- shared behaviours

nf::Vec2 Character::ConstantTarget() {
    const float x = random().range(_minX, _maxX);
    const float y = random().range(_minY, _maxY);
    randomVector = {x, y};
    return randomVector;
}

nf::Vec2 Character::CreateRandomVector(float x, float y) {
    randomVector = {x, y};
    return randomVector;
}

// Drops land to the right of the creature and below it: from (1, 1), offsets of 0.4 and -0.3 give
// (1.4, 0.7).
nf::Vec2 Character::SpawnPosition() {
    const float dx = random().range(0.2f, 0.6f);
    const float dy = random().range(-0.6f, -0.2f);
    CreateRandomVector(dx, dy);
    return Position() + randomVector;
}

void Character::SpawnCoin() {
    const int value = random().range(1, 5);
    const nf::Vec2 at = SpawnPosition();
    // Inside the class the plain name SpawnCoin means this method, so the namespace is needed to
    // reach the request type.
    SetISpawnOBject(std::make_shared<nightfold::SpawnCoin>(at, value));
    iSpawnObject->SpawnObject();
}

void Character::OnClick() {
    if (auto* c = Controller(); c && c->IsDay())
        PlayNamedSound(SoundType::AnimalTap1);
}

// During the tutorial a tap may be swallowed whole. In step 6 the close event is posted first, and
// the tap still goes on to OnClick.
void Character::onPointerTapped() {
    if (const TutorialState* t = TutorialState::Current()) {
        if (t->IgnoresTaps())
            return;
        if (t->IsShowingStep(6)) // tap a beast: any creature will do
            CallbackSystemExtension::PostEvent(this, EventID::OnCloseTutorial);
    }
    OnClick();
}

// ---- agent helpers

void Character::PlaceAgentHere() {
    if (Agent* a = GetAgent())
        a->transform().setPosition(transform().position());
}

// Ends the motion but keeps the agent's target, so AgentDistanceToTarget still measures to the old
// point.
void Character::StopAgent() {
    if (Agent* a = GetAgent())
        a->Stop();
}

float Character::AgentDistanceToTarget() const {
    Agent* a = GetAgent();
    if (!a)
        return 1e30f;
    return (a->Position() - a->Target()).sqrMagnitude();
}

} // namespace nightfold
