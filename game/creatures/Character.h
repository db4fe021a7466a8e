#pragma once
// The base of every creature on the farm (animals, beasts, pets): a small state machine over
// AnimalState in which each state is served by a timed routine or a plain operation, and the shared
// behaviours the kinds build on — wander points, drop positions, the chance coin and taps.
//
// A creature does not move itself: its Agent (a pooled object of its own) glides toward a target and
// the creature's body is placed where the agent is every frame. After every frame the creature turns
// to face the agent's destination (the pictures face left; facing right mirrors them).
//
// One behaviour routine at a time: HandleState ends the routine it started before it starts the next
// one, so a creature never runs two behaviour loops side by side. Callers that only want the running
// routine to stop set isAborted and leave HandleState alone; the routine ends at its next step.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/content/Enums.h"
#include "game/pools/SpawnObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace nf {
class Animator;
class ComponentType;
class SpriteRenderer;
} // namespace nf

namespace nightfold {

class Agent;
class GameLogicController;

class Character : public nf::Component {
public:
    static void describe(nf::ComponentType& type);

    // ---- state
    nf::Vec2 Position() const;
    nf::Vec2 Target() const { return target; }
    void SetTarget(nf::Vec2 t) { target = t; }
    AnimalState State() const { return _state; }
    void HandleState();

    // ---- overridable behaviour
    virtual void OnAwake();
    virtual void OnStart();
    virtual void OnUpdate();
    virtual void Initial();
    virtual nf::Routine Walk();
    virtual nf::Routine Idle();
    virtual nf::Routine Sleep();
    virtual void Catched() {}
    virtual void Catch() {}
    virtual nf::Routine MoveCatch();
    virtual nf::Routine Run();
    virtual void RandomAction();
    virtual void AbortedChecking();
    virtual nf::Vec2 DetectTarget() { return target; }
    virtual void SpawnCoin();
    virtual nf::Vec2 SpawnPosition();
    virtual void OnClick();

    // ---- shared helpers
    nf::Vec2 ConstantTarget();
    nf::Vec2 CreateRandomVector(float x, float y);
    void SetISpawnOBject(std::shared_ptr<ISpawnObject> request) { iSpawnObject = std::move(request); }
    // Faces the agent's target from `here`, the creature's world position this frame.
    virtual void Flip(nf::Vec3 here);
    Agent* GetAgent() const;
    // The animator of the creature's object, if it has one.
    nf::Animator* Anim() const;
    void SetBool(const char* name, bool value);
    void SetTrigger(const char* name);

    // ---- fields
    nf::Handle<Agent> agent;
    float speed = 1;
    bool isAborted = false;
    nf::Vec2 target{0, 0};
    AnimalState _state = AnimalState::None;
    ItemType _itemType = ItemType::None;
    std::shared_ptr<ISpawnObject> iSpawnObject;
    float _minX = -4, _minY = -4, _maxX = 7, _maxY = 2;
    nf::Vec3 temptPos{};
    nf::Vec2 randomVector{0, 0};
    bool facingRight = false;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onPointerTapped() override;

    static GameLogicController* Controller();
    // Places the agent's object where the creature stands.
    void PlaceAgentHere();
    void StopAgent();
    // The squared distance from the agent to its target; large without an agent.
    float AgentDistanceToTarget() const;

private:
    void StartBehaviour(nf::Routine routine);

    nf::Handle<nf::Animator> _animator;
    std::vector<nf::Handle<nf::SpriteRenderer>> renderers_;
    // What the renderers were last told to mirror (none before the first flip): only Flip sets their
    // mirroring, so they are told again only when it changes.
    std::optional<bool> shownFacingRight_;
    nf::RoutineId behaviour_;
};

} // namespace nightfold
