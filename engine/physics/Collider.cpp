/*
 * Places circles and boxes in the world, tests them for overlap, and passes trigger and tap
 * messages to an object's components. Enabling a collider registers it with the physics world;
 * setters and moves of the object then only mark its record stale, and the world calls
 * worldShape() again when it next refreshes. The resulting WorldShape is a self-contained
 * snapshot, so the overlap tests need neither collider nor transform.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
} // namespace

// The slot, world link, chain link and serial are left at their defaults: a copy is not registered
// and must not share the source's record. It gets its own when enabled.
Collider::Collider(const Collider& other)
    : Component(other), shape_(other.shape_), offset_(other.offset_), trigger_(other.trigger_) {}

void Collider::describe(ComponentType& type) {
    type.field("offset", &Collider::offset_);
    type.field("trigger", &Collider::trigger_);
}

Vec2 Collider::worldCenter() const {
    // Without an offset the centre is the object's position, which skips composing a matrix.
    if (offset_.x == 0 && offset_.y == 0)
        return transform().position().xy();
    return transform().transformPoint(Vec3(offset_, 0)).xy();
}

float Collider::depth() const {
    return transform().position().z;
}

void Collider::onEnable() {
    runtime().system<PhysicsWorld>().add(*this);
}

void Collider::shapeChanged() {
    if (world_)
        world_->markStale(*this);
}

// Runs on the collider set as the transform's observer, which is the head of the object's chain,
// so walking on from here reaches the rest.
void Collider::placementChanged() {
    for (Collider* c = this; c; c = c->nextOnObject_)
        if (c->world_)
            c->world_->markStale(*c);
}

// Looks the world up without requiring one: if there is none, there is no record to remove.
void Collider::onDisable() {
    if (PhysicsWorld* world = runtime().findSystem<PhysicsWorld>())
        world->remove(*this);
}

void Collider::send(Message message, Collider& other) {
    Object& self = object();
    // Index loop: a handler may add components to its object.
    for (size_t i = 0; i < self.componentCount(); ++i) {
        Component& c = self.componentAt(i);
        if (!c.isActiveAndEnabled())
            continue;
        switch (message) {
        case Message::Enter:
            c.onTriggerEnter(other);
            break;
        case Message::Stay:
            c.onTriggerStay(other);
            break;
        case Message::Exit:
            c.onTriggerExit(other);
            break;
        }
    }
}

void Collider::sendTap() {
    Object& self = object();
    for (size_t i = 0; i < self.componentCount(); ++i) {
        Component& c = self.componentAt(i);
        if (c.isActiveAndEnabled())
            c.onPointerTapped();
    }
}

// ---------------------------------------------------------------- shapes

bool WorldShape::contains(Vec2 point) const {
    const Vec2 d = point - center;
    if (circle)
        return d.sqrMagnitude() <= radius * radius;
    // Projects the offset from the centre onto each box axis; a point exactly on an edge counts as
    // inside.
    return std::fabs(dot(d, axisX)) <= halfX && std::fabs(dot(d, axisY)) <= halfY;
}

bool WorldShape::overlapsCircle(Vec2 c, float r) const {
    if (circle) {
        const float sum = radius + r;
        return (c - center).sqrMagnitude() <= sum * sum;
    }
    // Clamping in the box's own axes gives its nearest point. For a box at the origin with half
    // extents 1 and a circle at (3, 0) of radius 2, lx is 1, the squared distance 4 and the limit
    // 4, so touching counts as overlap.
    const Vec2 d = c - center;
    const float lx = std::clamp(dot(d, axisX), -halfX, halfX);
    const float ly = std::clamp(dot(d, axisY), -halfY, halfY);
    const Vec2 closest = center + axisX * lx + axisY * ly;
    return (c - closest).sqrMagnitude() <= r * r;
}

bool WorldShape::overlaps(const WorldShape& other) const {
    if (circle)
        return other.overlapsCircle(center, radius);
    if (other.circle)
        return overlapsCircle(other.center, other.radius);
    // Two boxes: the separating axes are the four box axes.
    const Vec2 d = other.center - center;
    for (Vec2 axis : {axisX, axisY, other.axisX, other.axisY}) {
        // The box's reach along this axis: an unturned box with half extents 0.5 reaches about
        // 0.707 along a diagonal. One axis with a gap proves the boxes apart.
        const float ra = halfX * std::fabs(dot(axisX, axis)) + halfY * std::fabs(dot(axisY, axis));
        const float rb =
            other.halfX * std::fabs(dot(other.axisX, axis)) + other.halfY * std::fabs(dot(other.axisY, axis));
        if (std::fabs(dot(d, axis)) > ra + rb)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- circle

void CircleCollider::describe(ComponentType& type) {
    Collider::describe(type);
    // Bound to the setter rather than the field, so that negative values become 0 and the world is
    // told.
    type.property("radius", &CircleCollider::setRadius);
}

// The absolute values keep a mirrored object's radius positive: radius 0.5 at scale (-2, 1) gives
// 1.
float CircleCollider::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

WorldShape CircleCollider::worldShape() const {
    WorldShape w;
    w.circle = true;
    w.center = worldCenter();
    w.radius = worldRadius();
    w.bounds = {w.center.x - w.radius, w.center.y - w.radius, w.center.x + w.radius, w.center.y + w.radius};
    return w;
}

// ---------------------------------------------------------------- box

void BoxCollider::describe(ComponentType& type) {
    Collider::describe(type);
    type.property("size", &BoxCollider::setSize);
}

WorldShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    WorldShape w;
    w.circle = false;
    w.center = worldCenter();
    const float degrees = t.rotation();
    // An unturned box keeps the default axes and skips the trigonometry.
    if (degrees != 0) {
        const float angle = degrees * kDegrees;
        w.axisX = {std::cos(angle), std::sin(angle)};
        w.axisY = {-w.axisX.y, w.axisX.x};
    }
    w.halfX = 0.5f * size_.x * std::fabs(s.x);
    w.halfY = 0.5f * size_.y * std::fabs(s.y);
    // The bounds must enclose the turned box, since the grid and pair search discard by them
    // first. Half extents 2 and 1 turned 90 degrees give ex = 1 and ey = 2.
    const float ex = w.halfX * std::fabs(w.axisX.x) + w.halfY * std::fabs(w.axisY.x);
    const float ey = w.halfX * std::fabs(w.axisX.y) + w.halfY * std::fabs(w.axisY.y);
    w.bounds = {w.center.x - ex, w.center.y - ey, w.center.x + ex, w.center.y + ey};
    return w;
}

} // namespace nf
