#pragma once
// The 2D physics world of a runtime: trigger detection each frame, queries, and taps.
//
// Each physics phase it finds every overlapping pair of enabled colliders where at least one is a
// trigger and the two layers interact, then sends enter (new pair), stay (still overlapping) and
// exit (no longer overlapping, or one side was disabled or deactivated) to every active component
// of both objects.
//
// The world keeps a record of every enabled collider in one array: its shape and bounds in the
// world, its layer and trigger flag, read again from the collider only when the collider, its
// object's placement or its object's layer changed (the transform's placement observer says so).
// The records sit in a grid kept from frame to frame, so a collider lying still stays in its cells
// and costs nothing: only the colliders that changed since the last step look for their pairs
// again, and a pair of two unchanged colliders carries over as it was. The set of pairs, and so
// every message, is the one a search of every collider would find.
//
// In the taps phase, a press that began this frame and was not taken by the UI goes to the
// frontmost collider under the pointer (smallest depth; among equals the one enabled last):
// onPointerTapped on every active component of its object.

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
    void overlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider*>& results);
    // The frontmost collider containing the point (as taps choose), or none. A zero-length ray.
    Collider* overlapPoint(Vec2 point, LayerMask mask);
    // Colliders overlapping the circle, in enable order, at most `capacity` of them; returns how
    // many were written.
    int overlapCircle(Vec2 center, float radius, LayerMask mask, Collider** results, int capacity);

    // ---- taps
    // Layers that taps can land on (all by default).
    void setTapMask(LayerMask mask) { tapMask_ = mask; }
    LayerMask tapMask() const { return tapMask_; }

    // ---- the frame's work (hooked to its phases; callable directly in tests)
    void step();
    void deliverTap();

    // Grid cell size in world units; 0 (the default) picks one from the colliders' sizes and picks
    // again when their sizes drift far from it.
    void setCellSize(float size);
    size_t colliderCount() const { return live_; }
    size_t overlapCount() const { return pairs_.size(); }

    // Used by Collider.
    void add(Collider& collider);
    void remove(Collider& collider);
    // The collider's shape, layer or trigger flag may have changed: read them again before use.
    void markStale(Collider& collider);

private:
    // A cell range of the grid, inclusive; empty when x1 < x0.
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x1 < x0; }
        bool operator==(const CellRange&) const = default;
    };
    // An enabled collider as the world sees it.
    struct Record {
        Collider* collider = nullptr; // none: a free record
        const Object* object = nullptr;
        uint64_t serial = 0;
        WorldShape shape;
        float depth = 0;
        int layer = 0;
        bool trigger = false;
        bool stale = false;   // to be read again from the collider
        bool changed = false; // since the last step: its pairs are to be found again
        bool large = false;   // too big for cells: in large_, met by every search
        bool outside = false; // binned, but its bounds leave the grid (clamped into edge cells)
        CellRange cells;      // where it is binned
    };
    struct CellItem {
        uint32_t record;
        uint8_t layer;
        bool trigger;
    };
    struct Cell {
        std::vector<CellItem> items;
        // The layers of its items, by kind, and perhaps of some that left since the grid was laid out.
        uint32_t triggerLayers = 0, solidLayers = 0;
    };
    struct Pair {
        uint64_t key; // serials of the two colliders, lower first
        uint32_t recordA, recordB;
        uint64_t serialA, serialB;
        Handle<Collider> a, b; // a reports first: the trigger, of two triggers the one enabled first
    };
    struct Found {
        uint64_t key;
        uint32_t a, b;
    };

    // Brings every stale record up to date (and into its cells).
    void refresh();
    // Lays the grid out again over the records when it no longer fits them.
    void fitGrid(bool force);
    CellRange rangeOf(const Bounds2D& bounds, bool& outside) const;
    void bin(uint32_t record);
    void unbin(uint32_t record);
    // Pairs of the changed record `r` with records it has not yet been paired with this step.
    void findPairsOf(uint32_t r, std::vector<Found>& out);
    // Every record near `area` (cells and large records), each once, sorted by serial.
    void gather(const Bounds2D& area, std::vector<uint32_t>& out);
    uint32_t nextMark();

    Runtime& runtime_;
    uint64_t physicsHook_ = 0, tapHook_ = 0;
    uint64_t nextSerial_ = 1;
    uint32_t matrix_[32];
    LayerMask tapMask_ = LayerMask::all();
    float cellSize_ = 0;

    std::vector<Record> records_;
    std::vector<uint32_t> freeRecords_;
    size_t live_ = 0;
    std::vector<uint32_t> stale_, changed_, large_;
    bool repairAll_ = false; // the layer matrix changed: every record looks for its pairs again

    // The grid: nx_ by ny_ cells of cell_ units from (originX_, originY_).
    std::vector<Cell> cells_;
    float cell_ = 1, originX_ = 0, originY_ = 0;
    int nx_ = 0, ny_ = 0;
    bool cellFromSpan_ = false; // cell_ was widened to keep the grid within its cap
    size_t binned_ = 0, outside_ = 0;
    double extentSum_ = 0; // of the binned records' sizes, to see when cell_ no longer suits them

    std::vector<Pair> pairs_, next_; // last step's overlaps and this step's, sorted by key
    std::vector<Found> found_;
    std::vector<uint32_t> marks_, gathered_;
    uint32_t mark_ = 0;
};

} // namespace nf
