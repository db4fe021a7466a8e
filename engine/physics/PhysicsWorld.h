#pragma once
// The 2D physics world of a runtime: trigger detection each frame, queries, and taps.
//
// Each physics phase it finds every overlapping pair of enabled colliders where at least one is a
// trigger and the two layers interact, then sends enter (new pair), stay (still overlapping) and
// exit (no longer overlapping, or one side was disabled or deactivated) to every active component
// of both objects. The broadphase is a uniform grid rebuilt each frame, so the cost grows with the
// number of colliders and of close neighbours, not with their square.
//
// In the taps phase, a press that began this frame and was not taken by the UI goes to the
// frontmost collider under the pointer (smallest depth; among equals the one enabled last):
// onPointerTapped on every active component of its object.

#include "engine/core/ComponentList.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace nf {

class Runtime;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- layers: every pair interacts unless turned off
    void setLayersInteract(int a, int b, bool interact);
    bool layersInteract(int a, int b) const;
    // The layers a collider on `layer` interacts with.
    LayerMask interactionMask(int layer) const;

    // ---- queries (current placements; triggers included)
    // Every collider containing the point, in enable order, into `results` (cleared first).
    void overlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider*>& results) const;
    // The frontmost collider containing the point (as taps choose), or none. A zero-length ray.
    Collider* overlapPoint(Vec2 point, LayerMask mask) const;
    // Colliders overlapping the circle, in enable order, at most `capacity` of them; returns how
    // many were written.
    int overlapCircle(Vec2 center, float radius, LayerMask mask, Collider** results, int capacity) const;

    // ---- taps
    // Layers that taps can land on (all by default).
    void setTapMask(LayerMask mask) { tapMask_ = mask; }
    LayerMask tapMask() const { return tapMask_; }

    // ---- the frame's work (hooked to its phases; callable directly in tests)
    void step();
    void deliverTap();

    // Grid cell size in world units; 0 picks one from the colliders' sizes each frame.
    void setCellSize(float size) { cellSize_ = size; }
    size_t colliderCount() const { return colliders_.size(); }
    size_t overlapCount() const { return pairs_.size(); }

    // Used by Collider.
    void add(Collider& collider);
    void remove(Collider& collider);

private:
    struct Pair {
        uint64_t key; // serials of the two colliders, lower first
        Handle<Collider> a, b;
    };
    void findPairs(std::vector<Pair>& out);

    Runtime& runtime_;
    uint64_t physicsHook_ = 0, tapHook_ = 0;
    ComponentList<Collider> colliders_;
    uint64_t nextSerial_ = 1;
    uint32_t matrix_[32];
    LayerMask tapMask_ = LayerMask::all();
    float cellSize_ = 0;
    std::vector<Pair> pairs_; // last frame's overlaps, sorted by key

    // Scratch kept between frames to avoid allocation.
    struct Entry {
        Collider* collider;
        WorldShape shape;
        Bounds2D bounds;
        int layer;
        bool trigger;
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> cellStart_, cellItems_;
    std::vector<uint64_t> seenMarks_;
    std::vector<uint32_t> seenMarksFill_;
    struct Found {
        uint64_t key;
        uint32_t a, b;
    };
    std::vector<Found> found_;
    std::vector<Pair> current_;
};

} // namespace nf
