#include "engine/physics/Collider.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
} // namespace

Collider::Collider(const Collider& other) :
    Component(other), shape_(other.shape_), offset_(other.offset_), trigger_(other.trigger_) {}

void Collider::describe(ComponentType& type) {
    type.field("offset", &Collider::offset_);
    type.field("trigger", &Collider::trigger_);
}

Vec2 Collider::worldCenter() const { return transform().transformPoint(Vec3(offset_, 0)).xy(); }

float Collider::depth() const { return transform().position().z; }

void Collider::onEnable() { runtime().system<PhysicsWorld>().add(*this); }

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

bool Collider::overlaps(const Collider& other) const {
    if (shape_ == Shape::Circle) {
        const auto& me = static_cast<const CircleCollider&>(*this);
        return other.overlapsCircle(me.worldCenter(), me.worldRadius());
    }
    if (other.shape_ == Shape::Circle) {
        const auto& o = static_cast<const CircleCollider&>(other);
        return overlapsCircle(o.worldCenter(), o.worldRadius());
    }
    // Two boxes: separating axes are the four box axes.
    const auto a = static_cast<const BoxCollider&>(*this).oriented();
    const auto b = static_cast<const BoxCollider&>(other).oriented();
    const Vec2 d = b.center - a.center;
    for (Vec2 axis : {a.axisX, a.axisY, b.axisX, b.axisY}) {
        const float ra = a.halfX * std::fabs(dot(a.axisX, axis)) + a.halfY * std::fabs(dot(a.axisY, axis));
        const float rb = b.halfX * std::fabs(dot(b.axisX, axis)) + b.halfY * std::fabs(dot(b.axisY, axis));
        if (std::fabs(dot(d, axis)) > ra + rb)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- circle

void CircleCollider::describe(ComponentType& type) {
    Collider::describe(type);
    type.property("radius", &CircleCollider::setRadius);
}

float CircleCollider::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

Bounds2D CircleCollider::bounds() const {
    const Vec2 c = worldCenter();
    const float r = worldRadius();
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

bool CircleCollider::containsPoint(Vec2 world) const {
    const float r = worldRadius();
    return (world - worldCenter()).sqrMagnitude() <= r * r;
}

bool CircleCollider::overlapsCircle(Vec2 center, float radius) const {
    const float r = worldRadius() + radius;
    return (center - worldCenter()).sqrMagnitude() <= r * r;
}

// ---------------------------------------------------------------- box

void BoxCollider::describe(ComponentType& type) {
    Collider::describe(type);
    type.property("size", &BoxCollider::setSize);
}

BoxCollider::Oriented BoxCollider::oriented() const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    const float angle = t.rotation() * kDegrees;
    Oriented o;
    o.center = worldCenter();
    o.axisX = {std::cos(angle), std::sin(angle)};
    o.axisY = {-o.axisX.y, o.axisX.x};
    o.halfX = 0.5f * size_.x * std::fabs(s.x);
    o.halfY = 0.5f * size_.y * std::fabs(s.y);
    return o;
}

Bounds2D BoxCollider::bounds() const {
    const Oriented o = oriented();
    const float ex = o.halfX * std::fabs(o.axisX.x) + o.halfY * std::fabs(o.axisY.x);
    const float ey = o.halfX * std::fabs(o.axisX.y) + o.halfY * std::fabs(o.axisY.y);
    return {o.center.x - ex, o.center.y - ey, o.center.x + ex, o.center.y + ey};
}

bool BoxCollider::containsPoint(Vec2 world) const {
    const Oriented o = oriented();
    const Vec2 d = world - o.center;
    return std::fabs(dot(d, o.axisX)) <= o.halfX && std::fabs(dot(d, o.axisY)) <= o.halfY;
}

bool BoxCollider::overlapsCircle(Vec2 center, float radius) const {
    const Oriented o = oriented();
    const Vec2 d = center - o.center;
    const float lx = std::clamp(dot(d, o.axisX), -o.halfX, o.halfX);
    const float ly = std::clamp(dot(d, o.axisY), -o.halfY, o.halfY);
    const Vec2 closest = o.center + o.axisX * lx + o.axisY * ly;
    return (center - closest).sqrMagnitude() <= radius * radius;
}

} // namespace nf
