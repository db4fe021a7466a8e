#pragma once
// Objects, their transforms and their components: the scene model everything else stands on.
//
// An object has a name, a tag, a layer, an active flag, a parent, ordered children and a transform,
// and holds components. It is active in the hierarchy when it and all its ancestors are active and
// its scene is loaded. Components get their hooks from the runtime in the frame order of
// Runtime::step. Objects are owned by their parent (roots by their scene) and are only ever
// destroyed at the end of a frame; handles to them read as none afterwards.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace nf {

class Object;
class Scene;
class Runtime;
class Time;
class Random;
class Collider;

// Told when an object's world placement may have changed (its own local placement, an ancestor's,
// or a move to another parent) or its layer did: the physics world keeps its colliders' shapes with
// it instead of reading every collider's placement each frame. A transform has at most one
// observer, which must unregister itself before it goes. After a call, the next one comes only once
// the observer has looked at the placement again through watchPlacement().
class PlacementObserver {
public:
    virtual void placementChanged() = 0;

protected:
    ~PlacementObserver() = default;
};

// Placement of an object: local position (with depth in z), rotation about z in degrees and
// scale, relative to the parent. World placement composes the parents' placements.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        if (!sameBits(p, localPosition_)) {
            localPosition_ = p;
            // The turn and scale part of the local matrix stays: no cosine and sine for a move.
            if (localValid_) {
                local_.tx = p.x;
                local_.ty = p.y;
                local_.tz = p.z;
            }
            moved();
        }
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        if (!sameBits(degrees, localRotation_)) {
            localRotation_ = degrees;
            localChanged();
        }
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        if (!sameBits(s, localScale_)) {
            localScale_ = s;
            localChanged();
        }
    }

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    // World scale as far as a 2D affine placement has one (exact without rotated, unevenly scaled parents).
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Object& object() const { return owner_; }

    void setPlacementObserver(PlacementObserver* observer) { observer_ = observer; }
    PlacementObserver* placementObserver() const { return observer_; }
    // Has the observer told of the next change: caches the world matrix, which marks every
    // ancestor so that their changes walk down to this transform.
    void watchPlacement() const { worldMatrix(); }
    // Moves on with every change of the local placement: equal numbers, equal placement.
    uint32_t localVersion() const { return localVersion_; }

private:
    friend class Object;
    struct Affine {
        // x' = a*x + b*y + tx; y' = c*x + d*y + ty; z' = sz*z + tz
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;
        Vec3 apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, sz * p.z + tz}; }
        Affine then(const Affine& outer) const;
        Affine inverse() const;
    };
    // Both matrices are cached until a local placement changes: the local one until this
    // transform's own, the world one until its own or an ancestor's. The world matrix is folded
    // from this transform up through its parents' local matrices, as it always was, so a cached
    // one is bit for bit the one computed afresh.
    const Affine& localMatrix() const;
    const Affine& worldMatrix() const;
    // The local placement changed: a move keeps the local matrix's turn and scale, any other change
    // drops it.
    void moved();
    void localChanged();
    // Drops the world matrix of this transform and of every descendant that holds one.
    void worldChanged();
    static bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool sameBits(Vec3 a, Vec3 b) {
        return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
    }

    Object& owner_;
    // The parent's transform, kept beside the local placement: reading a world position needs no
    // visit to the object.
    Transform* parent_ = nullptr;
    PlacementObserver* observer_ = nullptr;
    uint32_t localVersion_ = 0;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine local_, world_;
    mutable bool localValid_ = false, worldValid_ = false;
    mutable bool descendantsCached_ = false; // some descendant may hold a world matrix
};

class Component {
public:
    Component() = default;
    // Copies carry the data only: a copy belongs to no object and has run no hooks.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *owner_; }
    Transform& transform() const;
    Runtime& runtime() const;
    Time& time() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, awake and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine now; it runs to its first wait before this returns.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // A copy of this component's data; see Cloneable.
    virtual std::unique_ptr<Component> clone() const = 0;
    // The registered type name (the class's kTypeName; see Cloneable), for messages and snapshots.
    virtual std::string_view typeName() const { return "Component"; }

protected:
    friend class Object;
    friend class Runtime;
    friend class RoutineScheduler;
    friend class Collider;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The defaults tell the runtime there is nothing to call, so it stops visiting them.
    virtual void update() { missingHooks_ |= kNoUpdate; }
    virtual void lateUpdate() { missingHooks_ |= kNoLateUpdate; }
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onPointerTapped() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // The screen's size changed (a window resized, a phone turned); runtime().screenSize() has it.
    virtual void onScreenResized() {}

private:
    Object* owner_ = nullptr;
    Runtime* runtime_ = nullptr; // the owner's, kept here so that time() need not visit the owner
    detail::LifeToken life_ = std::make_shared<const char>('c');
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enableHookDone_ = false; // onEnable ran and onDisable has not
    std::vector<detail::RoutineState*> routines_;
    size_t behaviourSlot_ = SIZE_MAX; // index in the runtime's list of awake components
    // The hooks it turned out not to have, so the runtime's per-hook lists (update, late update)
    // leave it out.
    static constexpr uint8_t kNoUpdate = 1, kNoLateUpdate = 2;
    uint8_t missingHooks_ = 0;
    // Awake but not started because it was not active and enabled at a start step: the runtime
    // keeps it aside (parked) until that changes (woken), so the start step does not look at it
    // every frame.
    enum class StartWait : uint8_t { None, Parked, Woken };
    StartWait startWait_ = StartWait::None;
    size_t parkedAt_ = 0; // its place in the runtime's parked list

public:
    // For Handle<T>.
    const detail::LifeToken& lifeToken() const { return life_; }
};

// `dynamic_cast<T*>(component)` with the answer remembered per most-derived type: whether a
// component of a given type is a T, and where its T part sits, never changes, so after the first
// look a cast is one type lookup instead of a walk of the type's bases comparing their names.
// Same results as dynamic_cast, also for interfaces a component adds to its bases. The engine runs
// its components on one thread, which these tables assume.
template <class T> T* componentCast(Component* component) {
    if (!component)
        return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0; // from the component to its T part
        bool is = false;
    };
    static std::vector<Known> table(16); // open addressing by type; at most half full
    static size_t used = 0;
    const std::type_info* type = &typeid(*component);
    auto slotOf = [](const std::vector<Known>& t, const std::type_info* key) {
        size_t i = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 7;
        for (;; ++i)
            if (const Known& k = t[i & (t.size() - 1)]; k.type == key || !k.type)
                return i & (t.size() - 1);
    };
    size_t at = slotOf(table, type);
    if (!table[at].type) {
        T* cast = dynamic_cast<T*>(component);
        if (2 * (used + 1) > table.size()) {
            std::vector<Known> bigger(table.size() * 2);
            for (const Known& k : table)
                if (k.type)
                    bigger[slotOf(bigger, k.type)] = k;
            table.swap(bigger);
            at = slotOf(table, type);
        }
        table[at] = {type,
                     cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component)
                          : std::ptrdiff_t(0),
                     cast != nullptr};
        ++used;
        return cast;
    }
    const Known& k = table[at];
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + k.offset) : nullptr;
}
template <class T> const T* componentCast(const Component* component) {
    return componentCast<T>(const_cast<Component*>(component));
}

// Gives a component class its clone(), and its typeName() from the name it is registered by:
//
//     class Hen : public Cloneable<Hen, Bird> {
//     public:
//         static constexpr std::string_view kTypeName = "Hen"; // templates and the registry use it
//         ...
//     };
//
// A class without a name keeps its base's typeName(); a subclass of a named class must name itself.
template <class Derived, class Base = Component> class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string_view typeName() const override {
        if constexpr (requires { Derived::kTypeName; }) {
            if constexpr (requires { Base::kTypeName; })
                static_assert(Derived::kTypeName != Base::kTypeName,
                              "a subclass of a named component needs a kTypeName of its own");
            return Derived::kTypeName;
        } else {
            return Base::typeName();
        }
    }
};

// Told each time an object's active state in the hierarchy flips, whatever flipped it: its own flag,
// an ancestor's, a move to another parent or its scene loading. An object has at most one observer,
// which must outlive it or unregister itself (setActivityObserver(nullptr)). The pools keep their
// free lists with it.
class ActivityObserver {
public:
    virtual void activityChanged(Object& object) = 0;

protected:
    ~ActivityObserver() = default;
};

class Object {
public:
    Object(Runtime& runtime, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if (layer == layer_)
            return;
        layer_ = layer;
        if (PlacementObserver* observer = transform_.observer_)
            observer->placementChanged();
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Not copied with the object.
    void setActivityObserver(ActivityObserver* observer) { activityObserver_ = observer; }
    ActivityObserver* activityObserver() const { return activityObserver_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    Object& root();
    // Moves this object under `parent` (none: to the root of its scene) as its last child.
    // With worldPositionStays the world placement is kept, else the local one.
    void setParent(Object* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Object& child(size_t index) const { return *children_[index]; }
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    // A descendant by a path of names separated by '/', like "Panel/Buttons/Close".
    Object* find(std::string_view path) const;

    Scene* scene() const { return scene_; }
    Runtime& runtime() const { return runtime_; }
    Handle<Object> handle() { return Handle<Object>(this); }
    const detail::LifeToken& lifeToken() const { return life_; }
    bool isDestroyed() const { return destroyPending_ || destroyed_; }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentCast<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* t = getComponent<T>())
            return t;
        for (const auto& child : children_)
            if (auto* t = child->getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentCast<T>(c.get()))
                    out.push_back(t);
        for (const auto& child : children_)
            child->getComponentsInChildren<T>(out, includeInactive);
    }
    size_t componentCount() const { return components_.size(); }
    Component& componentAt(size_t index) const { return *components_[index]; }
    // Moves on whenever its children (which, their order, their state in the hierarchy), its own
    // state in the hierarchy or its components (which, enabled, awake) change: equal numbers, the
    // same make-up. The UI keeps its canvases' plans by it.
    uint32_t structureVersion() const { return structureVersion_; }
    // Path of names from the scene root, for messages and snapshots.
    std::string path() const;

private:
    friend class Component;
    friend class Runtime;
    friend class Scene;
    friend class Transform;

    Component& attach(std::unique_ptr<Component> component);
    // Brings the cached hierarchy flag up to date for this subtree and runs enable/disable hooks.
    void refreshActive(bool parentActive);
    std::unique_ptr<Object> detachFromOwner();
    void adoptChild(std::unique_ptr<Object> child, size_t index);
    void setSceneRecursive(Scene* scene);
    void structureChanged() { ++structureVersion_; }
    // Used while copying a template: appends without touching scenes or hooks.
    void addChildForCopy(std::unique_ptr<Object> child) {
        structureChanged();
        child->parent_ = this;
        child->transform_.parent_ = &transform_;
        child->transform_.worldChanged();
        children_.push_back(std::move(child));
    }
    std::vector<std::unique_ptr<Object>>& ownerList();

    Runtime& runtime_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    uint32_t structureVersion_ = 0;
    Transform transform_;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    ActivityObserver* activityObserver_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    detail::LifeToken life_ = std::make_shared<const char>('o');
};

// Defined here, where Object is whole: the hot paths of every component call them.
inline Transform& Component::transform() const {
    return owner_->transform();
}
inline Runtime& Component::runtime() const {
    return *runtime_;
}

template <class T> Handle<T>::Handle(T* target) {
    if (target) {
        if constexpr (isObject)
            static_cast<detail::HandleBase&>(*this) =
                detail::HandleBase(const_cast<Object*>(target), target->lifeToken());
        else
            static_cast<detail::HandleBase&>(*this) = detail::HandleBase(
                static_cast<Component*>(const_cast<std::remove_const_t<T>*>(target)), target->lifeToken());
    }
}

} // namespace nf
