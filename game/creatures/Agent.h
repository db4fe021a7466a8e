#pragma once
// The movement agent: a component on its own pooled object that glides in a straight line toward a
// point at a set speed. It never stops by itself; the creature that owns it tests the distance left
// and calls Stop(). After every frame it sets its depth from its height, so that creatures lower on
// the screen are drawn in front.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class Agent : public nf::Cloneable<Agent> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "Agent";

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    nf::Vec2 Velocity() const { return velocity_; }
    void SetVelocity(nf::Vec2 v) { velocity_ = v; }
    nf::Vec2 Target() const { return target_; }
    void SetTarget(nf::Vec2 t) { target_ = t; }
    nf::Vec2 Position() const;
    void SetPosition(nf::Vec2 p);
    nf::Vec2 CurrentTarget() const { return currenttarget; }

    // Aims at Target: the direction of travel becomes the unit vector toward it.
    bool SetSingleDestination();
    void Stop();

    nf::Vec3 temptPos{};
    nf::Vec2 currenttarget{0, 0};

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    float speed_ = 0;
    nf::Vec2 velocity_{0, 0};
    nf::Vec2 target_{0, 0};
};

// Places an agent's object (the pools hand over objects, not components).
Agent* agentOf(nf::Object* object);

} // namespace nightfold
