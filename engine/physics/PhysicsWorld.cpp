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
// More cells than this and a collider is met by every search instead of binned.
constexpr int kMaxCellsPerCollider = 64;

// A collider's size, for the grid's choice of cell.
double extentOf(const Bounds2D& b) {
    const double e = std::max(double(b.maxX) - b.minX, double(b.maxY) - b.minY);
    return std::isfinite(e) ? e : 0;
}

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

void PhysicsWorld::setLayersInteract(int a, int b, bool interact) {
    if (a < 0 || a > 31 || b < 0 || b > 31 || layersInteract(a, b) == interact)
        return;
    repairAll_ = true;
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

void PhysicsWorld::setCellSize(float size) {
    cellSize_ = size > 0 ? size : 0;
    fitGrid(true);
}

// ---------------------------------------------------------------- records

void PhysicsWorld::add(Collider& collider) {
    if (collider.slot_.value != ListSlot::none)
        return;
    uint32_t r;
    if (!freeRecords_.empty()) {
        r = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        r = uint32_t(records_.size());
        records_.emplace_back();
        marks_.push_back(0);
    }
    Record& rec = records_[r];
    rec = Record{};
    rec.collider = &collider;
    rec.object = &collider.object();
    rec.serial = nextSerial_++;
    rec.stale = true;
    stale_.push_back(r);
    ++live_;
    collider.serial_ = rec.serial;
    collider.slot_.value = r;
    collider.world_ = this;
    // The colliders of one object share its transform's observer: the first is told and tells the rest.
    Transform& t = collider.transform();
    if (auto* head = static_cast<Collider*>(t.placementObserver())) {
        while (head->nextOnObject_)
            head = head->nextOnObject_;
        head->nextOnObject_ = &collider;
    } else {
        t.setPlacementObserver(&collider);
    }
}

void PhysicsWorld::remove(Collider& collider) {
    const size_t r = collider.slot_.value;
    if (r == ListSlot::none || r >= records_.size() || records_[r].collider != &collider)
        return;
    unbin(uint32_t(r));
    records_[r] = Record{};
    freeRecords_.push_back(uint32_t(r));
    --live_;
    collider.slot_.value = ListSlot::none;
    collider.world_ = nullptr;
    Transform& t = collider.transform();
    if (t.placementObserver() == static_cast<PlacementObserver*>(&collider)) {
        t.setPlacementObserver(collider.nextOnObject_);
    } else {
        for (auto* c = static_cast<Collider*>(t.placementObserver()); c; c = c->nextOnObject_)
            if (c->nextOnObject_ == &collider) {
                c->nextOnObject_ = collider.nextOnObject_;
                break;
            }
    }
    collider.nextOnObject_ = nullptr;
}

void PhysicsWorld::markStale(Collider& collider) {
    Record& rec = records_[collider.slot_.value];
    if (!rec.stale) {
        rec.stale = true;
        stale_.push_back(uint32_t(collider.slot_.value));
    }
}

void PhysicsWorld::refresh() {
    for (size_t i = 0; i < stale_.size(); ++i) {
        const uint32_t r = stale_[i];
        Record& rec = records_[r];
        if (!rec.collider || !rec.stale)
            continue; // gone, or listed twice
        rec.stale = false;
        const Collider& c = *rec.collider;
        const int layer = c.object().layer();
        const bool trigger = c.isTrigger();
        const WorldShape shape = c.worldShape();
        rec.depth = c.depth();
        c.transform().watchPlacement();
        // Most records that moved stay in their cells: those keep their place in the grid.
        bool outside = false;
        const bool binnable = layer >= 0 && layer <= 31 && nx_ > 0;
        const bool stays = binnable && !rec.large && !rec.cells.empty() && layer == rec.layer &&
                           trigger == rec.trigger && rangeOf(shape.bounds, outside) == rec.cells &&
                           outside == rec.outside;
        if (stays) {
            extentSum_ += extentOf(shape.bounds) - extentOf(rec.shape.bounds);
            rec.shape = shape;
        } else {
            unbin(r);
            rec.layer = layer;
            rec.trigger = trigger;
            rec.shape = shape;
            bin(r);
        }
        if (!rec.changed) {
            rec.changed = true;
            changed_.push_back(r);
        }
    }
    stale_.clear();
}

// ---------------------------------------------------------------- the grid

PhysicsWorld::CellRange PhysicsWorld::rangeOf(const Bounds2D& b, bool& outside) const {
    // Clamped into the grid; what lies beyond it (or is not a number) lands in the edge cells.
    auto at = [this](float v, float origin, int n) {
        const float f = (v - origin) / cell_;
        if (!(f > 0))
            return 0;
        if (f >= float(n - 1))
            return n - 1;
        return int(f);
    };
    outside = !(b.minX >= originX_ && b.minY >= originY_ && b.maxX < originX_ + float(nx_) * cell_ &&
                b.maxY < originY_ + float(ny_) * cell_);
    return {at(b.minX, originX_, nx_), at(b.minY, originY_, ny_), at(b.maxX, originX_, nx_),
            at(b.maxY, originY_, ny_)};
}

void PhysicsWorld::bin(uint32_t r) {
    Record& rec = records_[r];
    if (!rec.collider || rec.layer < 0 || rec.layer > 31)
        return;
    bool outside = false;
    const CellRange cells = nx_ > 0 ? rangeOf(rec.shape.bounds, outside) : CellRange{};
    const int64_t count = int64_t(cells.x1 - cells.x0 + 1) * int64_t(cells.y1 - cells.y0 + 1);
    if (nx_ == 0 || count > kMaxCellsPerCollider) {
        rec.large = true;
        large_.push_back(r);
        return;
    }
    rec.cells = cells;
    rec.outside = outside;
    outside_ += outside ? 1 : 0;
    ++binned_;
    extentSum_ += extentOf(rec.shape.bounds);
    const uint32_t bit = 1u << rec.layer;
    for (int y = cells.y0; y <= cells.y1; ++y)
        for (int x = cells.x0; x <= cells.x1; ++x) {
            Cell& cell = cells_[size_t(y) * size_t(nx_) + size_t(x)];
            cell.items.push_back({r, uint8_t(rec.layer), rec.trigger});
            (rec.trigger ? cell.triggerLayers : cell.solidLayers) |= bit;
        }
}

void PhysicsWorld::unbin(uint32_t r) {
    Record& rec = records_[r];
    if (rec.large) {
        large_.erase(std::find(large_.begin(), large_.end(), r));
        rec.large = false;
        return;
    }
    if (rec.cells.empty())
        return;
    for (int y = rec.cells.y0; y <= rec.cells.y1; ++y)
        for (int x = rec.cells.x0; x <= rec.cells.x1; ++x) {
            // The cell's layer masks stay as they are: a bit too many only costs a look.
            std::vector<CellItem>& items = cells_[size_t(y) * size_t(nx_) + size_t(x)].items;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k].record == r) {
                    items[k] = items.back();
                    items.pop_back();
                    break;
                }
        }
    outside_ -= rec.outside ? 1 : 0;
    --binned_;
    extentSum_ -= extentOf(rec.shape.bounds);
    rec.cells = {};
    rec.outside = false;
}

void PhysicsWorld::fitGrid(bool force) {
    // Laid out again when there is none yet, when many records have left it, or when the
    // colliders' typical size has drifted far from the cell's; otherwise the grid stays.
    if (!force) {
        if (live_ == 0)
            return;
        bool fits = nx_ > 0 && outside_ <= 8 + (binned_ + large_.size()) / 8;
        if (fits && cellSize_ == 0 && binned_ > 0) {
            const double typical = extentSum_ / double(binned_);
            fits = typical <= 2.0 * cell_ && (cellFromSpan_ || typical >= 0.5 * cell_);
        }
        if (fits)
            return;
    }
    std::vector<uint32_t> all;
    Bounds2D span{};
    double extent = 0;
    size_t counted = 0;
    for (uint32_t r = 0; r < records_.size(); ++r) {
        Record& rec = records_[r];
        rec.large = rec.outside = false;
        rec.cells = {};
        if (!rec.collider || rec.layer < 0 || rec.layer > 31 || rec.stale)
            continue; // a stale record is binned when it is read again
        all.push_back(r);
        const Bounds2D& b = rec.shape.bounds;
        if (!(std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
              std::isfinite(b.maxY)))
            continue;
        if (counted == 0) {
            span = b;
        } else {
            span.minX = std::min(span.minX, b.minX);
            span.minY = std::min(span.minY, b.minY);
            span.maxX = std::max(span.maxX, b.maxX);
            span.maxY = std::max(span.maxY, b.maxY);
        }
        extent += extentOf(b);
        ++counted;
    }
    large_.clear();
    binned_ = outside_ = 0;
    extentSum_ = 0;
    float cell = cellSize_ > 0 ? cellSize_ : counted ? float(extent / double(counted)) : 1.0f;
    cell = std::max(cell, 1e-3f);
    // Room around what is there now, so that colliders wandering a little stay inside.
    const float margin = 2 * cell + 0.1f * std::max(span.maxX - span.minX, span.maxY - span.minY);
    span.minX -= margin;
    span.minY -= margin;
    span.maxX += margin;
    span.maxY += margin;
    const float spanX = span.maxX - span.minX, spanY = span.maxY - span.minY;
    const float widest = std::max(spanX, spanY) / kMaxCellsAcross;
    cellFromSpan_ = widest > cell;
    cell_ = std::max(cell, widest);
    originX_ = span.minX;
    originY_ = span.minY;
    nx_ = std::clamp(int(spanX / cell_) + 1, 1, kMaxCellsAcross);
    ny_ = std::clamp(int(spanY / cell_) + 1, 1, kMaxCellsAcross);
    cells_.assign(size_t(nx_) * size_t(ny_), Cell{});
    for (uint32_t r : all)
        bin(r);
}

uint32_t PhysicsWorld::nextMark() {
    if (++mark_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        mark_ = 1;
    }
    return mark_;
}

void PhysicsWorld::gather(const Bounds2D& area, std::vector<uint32_t>& out) {
    out.clear();
    const uint32_t mark = nextMark();
    if (nx_ > 0) {
        bool outside = false;
        const CellRange cells = rangeOf(area, outside);
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x)
                for (const CellItem& item : cells_[size_t(y) * size_t(nx_) + size_t(x)].items)
                    if (marks_[item.record] != mark) {
                        marks_[item.record] = mark;
                        out.push_back(item.record);
                    }
    }
    out.insert(out.end(), large_.begin(), large_.end());
    std::sort(out.begin(), out.end(),
              [this](uint32_t a, uint32_t b) { return records_[a].serial < records_[b].serial; });
}

// ---------------------------------------------------------------- queries

// Queries run on the records as they are now: stale ones are read again first. Candidates come
// from the grid in enable order (serials rise with it), and each is judged as a walk of every
// collider in that order would judge it, so the answers are the same.

void PhysicsWorld::overlapPointAll(Vec2 point, LayerMask mask, std::vector<Collider*>& results) {
    results.clear();
    refresh();
    gather({point.x, point.y, point.x, point.y}, gathered_);
    for (uint32_t r : gathered_) {
        const Record& rec = records_[r];
        if (mask.contains(rec.layer) && rec.shape.contains(point))
            results.push_back(rec.collider);
    }
}

Collider* PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask) {
    refresh();
    gather({point.x, point.y, point.x, point.y}, gathered_);
    Collider* best = nullptr;
    float bestDepth = 0;
    for (uint32_t r : gathered_) {
        const Record& rec = records_[r];
        if (!mask.contains(rec.layer) || !rec.shape.contains(point))
            continue;
        // Later in enable order wins among equal depths.
        if (!best || rec.depth <= bestDepth) {
            best = rec.collider;
            bestDepth = rec.depth;
        }
    }
    return best;
}

int PhysicsWorld::overlapCircle(Vec2 center, float radius, LayerMask mask, Collider** results, int capacity) {
    int n = 0;
    if (!results || capacity <= 0)
        return 0;
    refresh();
    // A box's test squares the radius, so a negative one reaches as far as its size.
    const float reach = std::fabs(radius);
    gather({center.x - reach, center.y - reach, center.x + reach, center.y + reach}, gathered_);
    for (uint32_t r : gathered_) {
        if (n >= capacity)
            break;
        const Record& rec = records_[r];
        if (mask.contains(rec.layer) && rec.shape.overlapsCircle(center, radius))
            results[n++] = rec.collider;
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

void PhysicsWorld::findPairsOf(uint32_t r, std::vector<Found>& out) {
    const Record& a = records_[r];
    if (!a.collider || a.layer < 0 || a.layer > 31)
        return;
    const uint32_t layers = matrix_[a.layer];
    const uint32_t mark = nextMark();
    auto consider = [&](uint32_t j) {
        if (j == r || marks_[j] == mark)
            return;
        marks_[j] = mark;
        const Record& b = records_[j];
        if (!(a.trigger || b.trigger) || !((layers >> b.layer) & 1u))
            return;
        if (b.changed && j < r)
            return; // two changed records: the pair is the lower one's to find
        if (!a.shape.bounds.overlaps(b.shape.bounds) || !a.shape.overlaps(b.shape))
            return;
        if (a.object == b.object)
            return; // two shapes of one object do not report each other
        // The trigger reports first; of two triggers, the one enabled first.
        const bool aFirst = a.trigger && (!b.trigger || a.serial < b.serial);
        out.push_back({pairKey(a.serial, b.serial), aFirst ? r : j, aFirst ? j : r});
    };
    if (a.large) {
        for (uint32_t j = 0; j < records_.size(); ++j)
            if (records_[j].collider && (records_[j].large || !records_[j].cells.empty()))
                consider(j);
        return;
    }
    // A solid collider only pairs with triggers; each cell says which layers of each kind it holds.
    for (int y = a.cells.y0; y <= a.cells.y1; ++y)
        for (int x = a.cells.x0; x <= a.cells.x1; ++x) {
            const Cell& cell = cells_[size_t(y) * size_t(nx_) + size_t(x)];
            const uint32_t present = a.trigger ? cell.triggerLayers | cell.solidLayers : cell.triggerLayers;
            if (!(present & layers))
                continue;
            for (const CellItem& item : cell.items)
                if ((a.trigger || item.trigger) && ((layers >> item.layer) & 1u))
                    consider(item.record);
        }
    for (uint32_t j : large_)
        consider(j);
}

void PhysicsWorld::step() {
    refresh();
    fitGrid(false);
    if (repairAll_) {
        repairAll_ = false;
        for (uint32_t r = 0; r < records_.size(); ++r)
            if (records_[r].collider && !records_[r].changed) {
                records_[r].changed = true;
                changed_.push_back(r);
            }
    }

    // This step's pairs: last step's between two unchanged colliders, and what the changed ones find.
    next_.clear();
    for (Pair& p : pairs_) {
        const Record& a = records_[p.recordA];
        const Record& b = records_[p.recordB];
        if (a.serial == p.serialA && b.serial == p.serialB && !a.changed && !b.changed)
            next_.push_back(std::move(p));
    }
    const size_t carried = next_.size();
    // A record freed and taken again since the last step can be listed twice.
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    found_.clear();
    for (uint32_t r : changed_)
        findPairsOf(r, found_);
    for (uint32_t r : changed_)
        records_[r].changed = false;
    changed_.clear();
    // Sorted by key; only then are handles made, once per new pair.
    std::sort(found_.begin(), found_.end(), [](const Found& p, const Found& q) { return p.key < q.key; });
    for (const Found& f : found_) {
        const Record& a = records_[f.a];
        const Record& b = records_[f.b];
        next_.push_back({f.key, f.a, f.b, a.serial, b.serial, Handle<Collider>(a.collider),
                         Handle<Collider>(b.collider)});
    }
    std::inplace_merge(next_.begin(), next_.begin() + std::ptrdiff_t(carried), next_.end(),
                       [](const Pair& p, const Pair& q) { return p.key < q.key; });

    // Merge the sorted lists: in both = stay, only now = enter, only before = exit.
    const std::vector<Pair>& current = next_;
    const std::vector<Pair>& previous = pairs_;
    auto deliver = [](Collider::Message m, const Pair& p) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b)
            return; // one side was destroyed; nothing valid to name as the other
        a->send(m, *b);
        if ((b = p.b.get()) && (a = p.a.get()))
            b->send(m, *a);
    };
    size_t i = 0, j = 0;
    while (i < current.size() || j < previous.size()) {
        if (j == previous.size() || (i < current.size() && current[i].key < previous[j].key)) {
            deliver(Collider::Message::Enter, current[i++]);
        } else if (i == current.size() || previous[j].key < current[i].key) {
            deliver(Collider::Message::Exit, previous[j++]);
        } else {
            deliver(Collider::Message::Stay, current[i]);
            ++i;
            ++j;
        }
    }
    std::swap(pairs_, next_);
}

} // namespace nf
