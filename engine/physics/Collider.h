#pragma once
// Colliders: circle and box areas on an object, with an offset, a layer (the object's) and a
// trigger flag. The physics world reports trigger enter, stay and exit between overlapping
// colliders whose layers interact (at least one of the two a trigger), answers point and circle
// queries by layer mask, and delivers a tap to the frontmost collider under the pointer.
// A collider takes part while it is enabled on an object active in the hierarchy. The world keeps
// each collider's shape and reads it again only when the collider, its object's placement or its
// object's layer changes (the colliders of one object share the transform's placement observer).

#include "engine/core/ComponentList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace nf {

class PhysicsWorld;

// World-space bounds of a collider.
struct Bounds2D {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool overlaps(const Bounds2D& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

// A collider's shape placed in the world, computed once per use from its object's placement.
struct WorldShape {
    bool circle = true;
    Vec2 center;
    float radius = 0;              // circles
    Vec2 axisX{1, 0}, axisY{0, 1}; // boxes: unit axes and half extents
    float halfX = 0, halfY = 0;
    Bounds2D bounds;

    bool contains(Vec2 point) const;
    bool overlapsCircle(Vec2 c, float r) const;
    bool overlaps(const WorldShape& other) const;
};

class Collider : public Component, private PlacementObserver {
public:
    Collider(const Collider& other);
    static void describe(ComponentType& type);

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset) {
        offset_ = offset;
        shapeChanged();
    }
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger) {
        trigger_ = trigger;
        shapeChanged();
    }
    // The world point the shape is centred on.
    Vec2 worldCenter() const;
    // Depth for tap picking: the object's world z (smaller is nearer the viewer).
    float depth() const;

    // Geometry in world space, from the object's current placement.
    virtual WorldShape worldShape() const = 0;
    Bounds2D bounds() const { return worldShape().bounds; }
    bool containsPoint(Vec2 world) const { return worldShape().contains(world); }
    bool overlapsCircle(Vec2 center, float radius) const {
        return worldShape().overlapsCircle(center, radius);
    }
    bool overlaps(const Collider& other) const { return worldShape().overlaps(other.worldShape()); }

    // Registration order in the world; stable while enabled, for deterministic results.
    uint64_t serial() const { return serial_; }

    enum class Shape { Circle, Box };
    Shape shape() const { return shape_; }

protected:
    explicit Collider(Shape shape) : shape_(shape) {}
    void onEnable() override;
    void onDisable() override;
    // Tells the world that what worldShape() gives may have changed (a setter of a subclass).
    void shapeChanged();

private:
    friend class PhysicsWorld;
    enum class Message { Enter, Stay, Exit };
    // Sends one trigger message to every active component of this collider's object.
    void send(Message message, Collider& other);
    void sendTap();
    // The object moved or changed layer: every collider of the object in the world is stale.
    void placementChanged() override;

    Shape shape_;
    Vec2 offset_{};
    bool trigger_ = false;
    ListSlot slot_;                    // the world's record of this collider
    PhysicsWorld* world_ = nullptr;    // while it has one
    Collider* nextOnObject_ = nullptr; // the object's next collider in the world (the observer's chain)
    uint64_t serial_ = 0;
};

class CircleCollider : public Cloneable<CircleCollider, Collider> {
public:
    CircleCollider() : Cloneable<CircleCollider, Collider>(Shape::Circle) {}
    CircleCollider(const CircleCollider&) = default;
    static void describe(ComponentType& type);
    float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius < 0 ? 0 : radius;
        shapeChanged();
    }
    // The radius in world units (scaled by the larger of the object's x and y scale).
    float worldRadius() const;

    WorldShape worldShape() const override;
    static constexpr std::string_view kTypeName = "CircleCollider";

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    BoxCollider() : Cloneable<BoxCollider, Collider>(Shape::Box) {}
    BoxCollider(const BoxCollider&) = default;
    static void describe(ComponentType& type);
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) {
        size_ = {size.x < 0 ? 0 : size.x, size.y < 0 ? 0 : size.y};
        shapeChanged();
    }

    // The box turns with its object.
    WorldShape worldShape() const override;
    static constexpr std::string_view kTypeName = "BoxCollider";

private:
    Vec2 size_{1, 1};
};

} // namespace nf
