/*
 * Keeps a tree of objects consistent while it is moved, reparented and switched on and off.
 * Placement is lazy: a setter only drops cached matrices down the tree, and the next read of a
 * world placement folds the local matrices from the transform up to its root. Activity is eager: a
 * change of flag, parent or scene ends in refreshActive, which stores the new state on each object
 * it affects and runs the component hooks, parents before children. Reparenting joins the two: it
 * detaches, relinks both the object and its transform, restores the placement if asked, and only
 * then lets hooks run.
 */
#include "engine/core/Object.h"
#include "engine/core/Destructions.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace nf {

// ---------------------------------------------------------------- Transform

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

Transform::Affine Transform::Affine::then(const Affine& o) const {
    // Apply *this first, then `o`.
    Affine r;
    r.a = o.a * a + o.b * c;
    r.b = o.a * b + o.b * d;
    r.c = o.c * a + o.d * c;
    r.d = o.c * b + o.d * d;
    // The outer turn and scale act on the inner offset too. A child at (1, 0) under a parent at
    // (5, 0) turned by 90 degrees (a = 0, b = -1, c = 1, d = 0) gets tx = 0 - 0 + 5 = 5 and ty = 1
    // + 0 + 0 = 1.
    r.tx = o.a * tx + o.b * ty + o.tx;
    r.ty = o.c * tx + o.d * ty + o.ty;
    r.sz = o.sz * sz;
    r.tz = o.sz * tz + o.tz;
    return r;
}

Transform::Affine Transform::Affine::inverse() const {
    Affine r;
    const float det = a * d - b * c;
    // A scale of 0 in x or y makes det 0 and cannot be undone. The zero stands in for the
    // division, so such an inverse sends each finite point to x = 0, y = 0 instead of infinity.
    const float inv = det != 0 ? 1.0f / det : 0.0f;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Uses the inverted a to d set above, so it must follow them. With scale 2 and tx = 6, a is
    // 0.5 and tx is -3: world 10 goes back to 5 - 3 = 2.
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    r.sz = sz != 0 ? 1.0f / sz : 0.0f;
    r.tz = -tz * r.sz;
    return r;
}

void Transform::moved() {
    ++localVersion_;
    worldChanged();
}

void Transform::localChanged() {
    localValid_ = false;
    moved();
}

void Transform::worldChanged() {
    // A valid world matrix means the placement was looked at since the last notice, so a run of
    // moves gives one call. The old matrix still counts as valid during the call: an observer that
    // reads it in there gets the placement from before the change.
    if (observer_ && worldValid_)
        observer_->placementChanged();
    worldValid_ = false;
    // Kept apart from worldValid_ because a descendant can hold a world matrix while this
    // transform holds none. When the flag is clear nothing below can be stale, and the walk ends
    // here.
    if (!descendantsCached_)
        return;
    descendantsCached_ = false;
    for (const auto& child : owner_.children_)
        child->transform_.worldChanged();
}

const Transform::Affine& Transform::localMatrix() const {
    if (localValid_)
        return local_;
    Affine& m = local_;
    // Scale comes first, then the turn. At 90 degrees with scale (2, 1), a is 0 and c is 2, so the
    // local point (1, 0) lands on (0, 2) before the offset is added.
    const float cs = std::cos(localRotation_ * kDegToRad), sn = std::sin(localRotation_ * kDegToRad);
    m.a = cs * localScale_.x;
    m.b = -sn * localScale_.y;
    m.c = sn * localScale_.x;
    m.d = cs * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    m.sz = localScale_.z;
    m.tz = localPosition_.z;
    localValid_ = true;
    return m;
}

const Transform::Affine& Transform::worldMatrix() const {
    if (worldValid_)
        return world_;
    Affine m = localMatrix();
    for (Transform* p = parent_; p; p = p->parent_) {
        m = m.then(p->localMatrix());
        // Each ancestor up to the root must be marked, or its next change would stop short of this
        // transform and leave world_ stale. The ancestors' own world matrices are not filled in
        // here.
        p->descendantsCached_ = true;
    }
    world_ = m;
    worldValid_ = true;
    return world_;
}

Vec3 Transform::position() const {
    if (!parent_)
        return localPosition_;
    // Goes through the parent's matrix, so this transform needs no sine or cosine of its own. It
    // also leaves this transform's world matrix uncached, so reading the position does not ready
    // the observer for another notice.
    return parent_->worldMatrix().apply(localPosition_);
}

void Transform::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->worldMatrix().inverse().apply(world) : world);
}

float Transform::rotation() const {
    // A plain sum, not wrapped to one turn: 270 under a parent at 180 reads as 450.
    float r = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_)
        r += p->localRotation_;
    return r;
}

void Transform::setRotation(float worldDegrees) {
    setLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) {
        const Vec3 ps = p->localScale_;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return worldMatrix().apply(local);
}
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return worldMatrix().inverse().apply(world);
}

// ---------------------------------------------------------------- Component

Component::~Component() {
    ++detail::destructionCount;
}

Time& Component::time() const {
    return runtime_->time();
}
Random& Component::random() const {
    return runtime_->random();
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && awoken_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The version and the hook lists follow the flag even on an inactive object. Only the hooks
    // further down depend on being awake and active.
    if (owner_) {
        owner_->structureChanged();
        owner_->runtime().refreshHookLists(*this);
    }
    if (!owner_ || !awoken_ || destroyed_ || !owner_->activeInHierarchy())
        return;
    if (enabled && !enableHookDone_) {
        // Set before the hook so that a nested call sees the right state: if onEnable disables the
        // component again, the inner call finds the flag set and runs the matching onDisable.
        enableHookDone_ = true;
        onEnable();
    } else if (!enabled && enableHookDone_) {
        enableHookDone_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine routine) {
    // Only the object's activity is tested, not enabled_. The owner is checked first because
    // runtime_ is null until attach sets it.
    if (!owner_ || !owner_->activeInHierarchy()) {
        log::warning("a routine cannot start on inactive object ",
                     owner_ ? owner_->path() : std::string("?"));
        return {};
    }
    return runtime().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (owner_)
        runtime().routines().stop(*this, id);
}

void Component::stopAllRoutines() {
    if (owner_)
        runtime().routines().stopAll(*this);
}

// ---------------------------------------------------------------- Object

Object::Object(Runtime& runtime, std::string name)
    : runtime_(runtime), id_(runtime.nextObjectId()), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
    ++detail::destructionCount;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

Component& Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    structureChanged();
    // Owner and runtime must be in place before awake, whose code may use both. The reference c
    // stays good if a hook adds components, since the vector holds pointers and only those move.
    c.owner_ = this;
    c.runtime_ = &runtime_;
    components_.push_back(std::move(component));
    // On an inactive object awake waits for refreshActive to switch the object on.
    if (activeInHierarchy_) {
        c.awoken_ = true;
        runtime_.componentAwoken(c);
        c.awake();
        // All is tested again because awake may have changed it. If awake disables and re-enables
        // the component, setEnabled has already run onEnable, and enableHookDone_ prevents a
        // second run.
        if (c.enabled_ && !c.destroyed_ && activeInHierarchy_ && !c.enableHookDone_) {
            c.enableHookDone_ = true;
            c.onEnable();
        }
    }
    return c;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    structureChanged();
    if (parent_)
        parent_->structureChanged();
    // For a root the scene takes the parent's place: it must be loaded, and without a scene the
    // object stays inactive.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded());
    refreshActive(parentActive);
}

void Object::refreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive && !destroyed_;
    // Descendants depend on this object only through this flag, so when it does not flip the whole
    // subtree is already right.
    if (now == activeInHierarchy_)
        return;
    // Stored before any hook or observer runs, so that they see the new state and a nested
    // setActive compares against it.
    activeInHierarchy_ = now;
    structureChanged();
    if (parent_)
        parent_->structureChanged();
    for (const auto& c : components_)
        runtime_.refreshHookLists(*c);
    if (activityObserver_)
        activityObserver_->activityChanged(*this);
    // Index loops: hooks may add components or children.
    if (now) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroyed_)
                continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                runtime_.componentAwoken(c);
                c.awake();
            }
            if (!activeInHierarchy_)
                return; // a hook deactivated us again; that call already ran the disable side
            if (c.enabled_ && !c.enableHookDone_) {
                c.enableHookDone_ = true;
                c.onEnable();
            }
            if (!activeInHierarchy_)
                return;
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            // Routines stop with the object's activity for each component, whether or not an
            // onDisable is due.
            runtime_.routines().stopAll(c);
            if (c.enableHookDone_) {
                c.enableHookDone_ = false;
                c.onDisable();
            }
        }
    }
    // Reads the flag again instead of using `now`, because an onDisable hook may have switched the
    // object back on. The index loop allows for hooks that change the list.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

std::vector<std::unique_ptr<Object>>& Object::ownerList() {
    // An object with no parent must have a scene here.
    return parent_ ? parent_->children_ : scene_->roots_;
}

std::unique_ptr<Object> Object::detachFromOwner() {
    if (parent_)
        parent_->structureChanged();
    auto& list = ownerList();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    // The object must be in its owner's list. The caller now owns it and has to relink it: parent_
    // and the transform's parent still point to the old place.
    std::unique_ptr<Object> self = std::move(*it);
    list.erase(it);
    return self;
}

void Object::adoptChild(std::unique_ptr<Object> child, size_t index) {
    structureChanged();
    child->parent_ = this;
    child->transform_.parent_ = &transform_;
    // Needed beyond the changed placement: the new ancestors are not marked as having cached
    // descendants, so no matrix in the moved subtree may stay valid. Activity is left to the
    // caller.
    child->transform_.worldChanged();
    child->setSceneRecursive(scene_);
    children_.insert(children_.begin() + std::ptrdiff_t(std::min(index, children_.size())), std::move(child));
}

void Object::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_)
        c->setSceneRecursive(scene);
}

void Object::setParent(Object* parent, bool worldPositionStays) {
    if (parent == this) {
        log::warning("an object cannot be its own parent: ", path());
        return;
    }
    // A cycle would cut the subtree off from its scene and make the walks up to the root endless,
    // so the move is refused before anything changes.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) {
            log::warning("an object cannot move under its own descendant: ", path());
            return;
        }
    // Taken before detaching, while the old ancestors still define the world placement.
    const Vec3 worldPos = transform_.position();
    const float worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    // A move to the root goes to the runtime's active scene if there is one, and otherwise stays
    // in the object's own.
    Scene* targetScene = parent ? parent->scene_ : (runtime_.activeScene() ? runtime_.activeScene() : scene_);
    std::unique_ptr<Object> self = detachFromOwner();
    if (parent) {
        parent->adoptChild(std::move(self), parent->children_.size());
    } else {
        parent_ = nullptr;
        transform_.parent_ = nullptr;
        transform_.worldChanged();
        setSceneRecursive(targetScene);
        targetScene->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
        // Divides the new parent's scale out: world scale 6 under a parent of 3 gives local 2. An
        // axis on which the parent's scale is 0 gets 0, which avoids the division.
        transform_.setLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                  ps.z != 0 ? worldScale.z / ps.z : 0});
    }
    // Last, so that hooks run by the move see the final parent, scene and placement.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded()));
}

size_t Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return i;
    return 0;
}

void Object::setSiblingIndex(size_t index) {
    auto& list = ownerList();
    const size_t from = siblingIndex();
    // The index is the place after the move: in A, B, C, D, moving A to 2 gives B, C, A, D. Too
    // large an index means last.
    index = std::min(index, list.size() - 1);
    if (from == index)
        return;
    if (parent_)
        parent_->structureChanged();
    std::unique_ptr<Object> self = std::move(list[from]);
    list.erase(list.begin() + std::ptrdiff_t(from));
    list.insert(list.begin() + std::ptrdiff_t(index), std::move(self));
}

void Object::setAsLastSibling() {
    setSiblingIndex(ownerList().size() - 1);
}

Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        // Takes the first live child of that name and never goes back: with two children named
        // Panel, "Panel/Close" fails if only the second has a Close. An empty path returns this
        // object itself.
        for (const auto& c : at->children_)
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

} // namespace nf
