/*
 * Turns overlapping shapes into trigger messages, and answers queries and taps from one shared
 * list of registered colliders. The constructor hooks step() and deliverTap() to their runtime
 * phases. step() has findPairs() build a list of overlaps sorted by key, then compares it with the
 * list kept from the previous step to choose each message. Queries and taps do not use the grid:
 * they walk the collider list directly. Pairs hold handles rather than pointers, because a
 * collider may be destroyed between steps or by a message handler.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
// The grid never has more cells than this across, so one huge collider cannot make it enormous.
constexpr int kMaxCellsAcross = 128;

// Serials 7 and 3 give (3 << 32) | 7 in either order, so a pair keeps its key from frame to frame.
// Keys are distinct only while serials fit in 32 bits.
uint64_t pairKey(uint64_t a, uint64_t b) {
    return a < b ? (a << 32) | b : (b << 32) | a;
}
} // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {
    std::fill(std::begin(matrix_), std::end(matrix_), 0xffffffffu);
    // Both hooks capture this, so the destructor has to remove them before the world goes away.
    physicsHook_ = runtime_.addPhaseHook(Phase::Physics, [this] { step(); });
    tapHook_ = runtime_.addPhaseHook(Phase::Taps, [this] { deliverTap(); });
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.removePhaseHook(physicsHook_);
    runtime_.removePhaseHook(tapHook_);
}

// Writes both rows to keep the matrix symmetric: turning off 2 and 5 clears bit 5 of row 2 and bit
// 2 of row 5. findPairs() relies on this when it reads only the trigger's row.
void PhysicsWorld::setLayersInteract(int a, int b, bool interact) {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return;
    if (interact) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersInteract(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return false;
    return (matrix_[a] >> b) & 1u;
}

LayerMask PhysicsWorld::interactionMask(int layer) const {
    return layer < 0 || layer > 31 ? LayerMask{} : LayerMask{matrix_[layer]};
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.slot_.value != ComponentList<Collider>::npos)
        return;
    // A collider listed afresh gets a new serial and so new pair keys: if it was disabled and
    // enabled between two steps, its overlaps are reported as Exit and then Enter, not Stay.
    collider.serial_ = nextSerial_++;
    colliders_.add(&collider, collider.slot_.value);
}

void PhysicsWorld::remove(Collider& collider) {
    colliders_.remove(collider.slot_.value);
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::overlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider*>& results) const {
    results.clear();
    for (Collider* c : colliders_.items())
        if (c && mask.contains(c->object().layer()) && c->containsPoint(point))
            results.push_back(c);
}

Collider* PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask) const {
    Collider* best = nullptr;
    float bestDepth = 0;
    for (Collider* c : colliders_.items()) {
        if (!c || !mask.contains(c->object().layer()) || !c->containsPoint(point))
            continue;
        // Later in the list means enabled later, which wins among equal depths.
        const float d = c->depth();
        // Depths 2, 1, 1 in list order pick the third collider: the second is nearer, and the
        // third replaces it on the tie.
        if (!best || d <= bestDepth) {
            best = c;
            bestDepth = d;
        }
    }
    return best;
}

int PhysicsWorld::overlapCircle(Vec2 center, float radius, LayerMask mask, Collider** results,
                                int capacity) const {
    int n = 0;
    if (!results || capacity <= 0)
        return 0;
    for (Collider* c : colliders_.items()) {
        // Once the buffer is full the walk stops, so the colliders enabled latest are the ones
        // left out.
        if (n >= capacity)
            break;
        if (c && mask.contains(c->object().layer()) && c->worldShape().overlapsCircle(center, radius))
            results[n++] = c;
    }
    return n;
}

// ---------------------------------------------------------------- taps

void PhysicsWorld::deliverTap() {
    Input& input = runtime_.system<Input>();
    if (!input.pointerPressedThisFrame() || input.pointerPressConsumed())
        return;
    Camera* camera = Camera::main(runtime_);
    if (!camera)
        return;
    const Vec2 world = camera->screenToWorldPoint(input.pointerPosition()).xy();
    // The mask applies during the search, so a collider on a layer outside it does not block one
    // behind it.
    if (Collider* hit = overlapPoint(world, tapMask_))
        hit->sendTap();
}

// ---------------------------------------------------------------- triggers

void PhysicsWorld::findPairs(std::vector<Pair>& out) {
    out.clear();
    // Closes the gaps in the list and updates each moved collider's slot through the returned
    // reference. The loop below can then dereference every item without the null check the queries
    // make.
    colliders_.compact([](Collider& c) -> size_t& { return c.slot_.value; });
    entries_.clear();
    bool anyTrigger = false;
    for (Collider* c : colliders_.items()) {
        const int layer = c->object().layer();
        if (layer < 0 || layer > 31)
            continue; // no layer, no interaction
        Entry e{c, c->worldShape(), {}, layer, c->isTrigger()};
        e.bounds = e.shape.bounds;
        anyTrigger = anyTrigger || e.trigger;
        entries_.push_back(e);
    }
    // Leaving out empty is a valid result: step() then sends Exit for every pair it still
    // remembers.
    if (!anyTrigger || entries_.size() < 2)
        return;

    // Grid over everything's bounds; the cell is about the size of a typical collider.
    Bounds2D all = entries_[0].bounds;
    double extent = 0;
    for (const Entry& e : entries_) {
        all.minX = std::min(all.minX, e.bounds.minX);
        all.minY = std::min(all.minY, e.bounds.minY);
        all.maxX = std::max(all.maxX, e.bounds.maxX);
        all.maxY = std::max(all.maxY, e.bounds.maxY);
        extent += std::max(e.bounds.maxX - e.bounds.minX, e.bounds.maxY - e.bounds.minY);
    }
    float cell = cellSize_ > 0 ? cellSize_ : float(extent / double(entries_.size()));
    const float spanX = all.maxX - all.minX, spanY = all.maxY - all.minY;
    // Widens the cell until the span fits the limit, while the small floor avoids dividing by zero
    // when all colliders are points. With a mean size of 1 and a span of 1280, the cell becomes 10
    // and nx is 128; the far edge, at index 128, is clamped into cell 127.
    cell = std::max({cell, spanX / kMaxCellsAcross, spanY / kMaxCellsAcross, 1e-3f});
    const int nx = std::max(1, std::min(kMaxCellsAcross, int(spanX / cell) + 1));
    const int ny = std::max(1, std::min(kMaxCellsAcross, int(spanY / cell) + 1));
    // Both ends are inclusive, so shapes that merely touch at a cell border still share a cell,
    // matching Bounds2D::overlaps.
    auto cellRange = [&](const Bounds2D& b, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(int((b.minX - all.minX) / cell), 0, nx - 1);
        y0 = std::clamp(int((b.minY - all.minY) / cell), 0, ny - 1);
        x1 = std::clamp(int((b.maxX - all.minX) / cell), 0, nx - 1);
        y1 = std::clamp(int((b.maxY - all.minY) / cell), 0, ny - 1);
    };

    // Counting sort of entries into buckets of (layer, cell), so a trigger only ever looks at
    // colliders on layers it interacts with (compressed rows: cellStart_[k] .. cellStart_[k + 1]).
    const size_t cells = size_t(nx) * size_t(ny);
    uint32_t present = 0;
    for (const Entry& e : entries_)
        present |= 1u << e.layer;
    // Counts go one place ahead of their bucket, so the running sum turns them into start
    // positions: counts 2, 0, 3 become 0, 2, 2, 5, and the third bucket holds items 2 to 4.
    cellStart_.assign(32 * cells + 1, 0);
    for (const Entry& e : entries_) {
        int x0, y0, x1, y1;
        cellRange(e.bounds, x0, y0, x1, y1);
        const size_t base = size_t(e.layer) * cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++cellStart_[base + size_t(y) * size_t(nx) + size_t(x) + 1];
    }
    for (size_t k = 0; k < 32 * cells; ++k)
        cellStart_[k + 1] += cellStart_[k];
    cellItems_.resize(cellStart_[32 * cells]);
    // Next free position of each bucket, starting at its first item; cellStart_ itself must stay
    // intact for the lookups below.
    std::vector<uint32_t>& fill = seenMarksFill_;
    fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        int x0, y0, x1, y1;
        cellRange(entries_[i].bounds, x0, y0, x1, y1);
        const size_t base = size_t(entries_[i].layer) * cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cellItems_[fill[base + size_t(y) * size_t(nx) + size_t(x)]++] = i;
    }

    // Each trigger looks at its cells; a pair of two triggers is taken by the one enabled first.
    seenMarks_.assign(entries_.size(), 0);
    found_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        if (!a.trigger)
            continue;
        uint32_t layers = matrix_[a.layer] & present;
        if (!layers)
            continue;
        int x0, y0, x1, y1;
        cellRange(a.bounds, x0, y0, x1, y1);
        for (int layer = 0; layers; ++layer, layers >>= 1) {
            if (!(layers & 1u))
                continue;
            const size_t base = size_t(layer) * cells;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const size_t c = base + size_t(y) * size_t(nx) + size_t(x);
                    for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                        const uint32_t j = cellItems_[k];
                        if (j == i || seenMarks_[j] == uint64_t(i) + 1)
                            continue;
                        seenMarks_[j] = uint64_t(i) + 1;
                        const Entry& b = entries_[j];
                        // Two triggers find each other, and a second copy of the pair would send
                        // its messages twice. With serials 4 and 9, the pass for 9 skips 4 and the
                        // pass for 4 records the pair.
                        if (b.trigger && b.collider->serial_ < a.collider->serial_)
                            continue;
                        if (!a.bounds.overlaps(b.bounds) || !a.shape.overlaps(b.shape))
                            continue;
                        if (&a.collider->object() == &b.collider->object())
                            continue; // two shapes of one object do not report each other
                        found_.push_back({pairKey(a.collider->serial_, b.collider->serial_), i, j});
                    }
                }
        }
    }
    // Sorted by key; only then are handles made, once per pair.
    std::sort(found_.begin(), found_.end(), [](const Found& p, const Found& q) { return p.key < q.key; });
    out.reserve(found_.size());
    for (const Found& f : found_)
        out.push_back(
            {f.key, Handle<Collider>(entries_[f.a].collider), Handle<Collider>(entries_[f.b].collider)});
}

// Message handlers may enable or disable colliders, which the next step picks up, but must not
// call step() themselves: it would rewrite the lists being merged here.
void PhysicsWorld::step() {
    findPairs(current_);
    const std::vector<Pair>& previous = pairs_;

    // Merge the sorted lists: in both = stay, only now = enter, only before = exit.
    auto deliver = [](Collider::Message m, const Pair& p) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b)
            return; // one side was destroyed; nothing valid to name as the other
        a->send(m, *b);
        // The first send may have destroyed either collider, so both handles are looked up again
        // before the reply.
        if ((b = p.b.get()) && (a = p.a.get()))
            b->send(m, *a);
    };
    // Previous keys 10, 20 and current keys 20, 30 give Exit for 10, Stay for 20 and Enter for 30.
    // This works only because both lists are sorted and hold each key once.
    size_t i = 0, j = 0;
    while (i < current_.size() || j < previous.size()) {
        if (j == previous.size() || (i < current_.size() && current_[i].key < previous[j].key)) {
            deliver(Collider::Message::Enter, current_[i++]);
        } else if (i == current_.size() || previous[j].key < current_[i].key) {
            deliver(Collider::Message::Exit, previous[j++]);
        } else {
            deliver(Collider::Message::Stay, current_[i]);
            ++i;
            ++j;
        }
    }
    // Must follow the merge, since previous refers to pairs_. The old list becomes the buffer that
    // the next findPairs() clears and refills.
    std::swap(pairs_, current_);
}

} // namespace nf
