/*
 * Moves an object in a straight line by adding velocity times speed times frame time in update.
 * SetSingleDestination turns the target into a unit velocity, so speed alone sets the pace, and
 * Stop zeroes it. lateUpdate then derives the depth from the new height.
 */
#include "game/creatures/Agent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

#include <cmath>

namespace nightfold {

void Agent::describe(nf::ComponentType& type) {
    type.property("speed", &Agent::SetSpeed);
}

nf::Vec2 Agent::Position() const {
    return transform().position().xy();
}

void Agent::SetPosition(nf::Vec2 p) {
    transform().setPosition({p.x, p.y, 0});
}

bool Agent::SetSingleDestination() {
    currenttarget = target_;
    const nf::Vec2 d = target_ - Position();
    const float len = d.magnitude();
    // At the target the length is 0, and dividing by it would give an invalid direction, so the
    // velocity becomes zero.
    velocity_ = len > 0 ? d / len : nf::Vec2{0, 0};
    return true;
}

void Agent::Stop() {
    currenttarget = Position();
    velocity_ = {0, 0};
}

void Agent::start() {
    currenttarget = Position();
    temptPos = transform().localPosition();
}

void Agent::update() {
    if (velocity_.x == 0 && velocity_.y == 0)
        return;
    const nf::Vec3 world = transform().position();
    const nf::Vec2 p = world.xy();
    if (std::fabs(p.x - currenttarget.x) < 0.00001f && std::fabs(p.y - currenttarget.y) < 0.00001f)
        return;
    // At speed 2 and a frame of 0.05 s the step is 0.1. It is not clamped to the distance left, so
    // a step can pass the target.
    const nf::Vec2 next = p + velocity_ * (speed_ * time().deltaTime());
    transform().setPosition({next.x, next.y, world.z});
}

void Agent::lateUpdate() {
    nf::Vec3 local = transform().localPosition();
    if (transform().position().y == temptPos.y)
        return;
    local.z = 10 * local.y;
    temptPos = local;
    transform().setLocalPosition(local);
}

Agent* agentOf(nf::Object* object) {
    return object ? object->getComponent<Agent>() : nullptr;
}

} // namespace nightfold
