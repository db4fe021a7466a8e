#pragma once
// Weak handles to objects and components. A handle reads as none once its target is destroyed, so
// nothing in the game ever holds a dangling pointer. Handles copied while a template is being
// instantiated are rewired afterwards to the copy of their target when that target is inside the
// copied tree (see Runtime::instantiate).

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace nf {

class Object;
class Component;

namespace detail {

// Lifetime token shared by an object or component and the handles to it.
using LifeToken = std::shared_ptr<const char>;
using WeakLife = std::weak_ptr<const char>;

class HandleBase;

// Active while a tree is being copied: every handle copied in that time is remembered, and once
// the whole copy exists each one that points into the original tree is pointed at the copy.
struct CloneScope {
    struct Target {
        void* base;
        WeakLife life;
    };
    std::unordered_map<const void*, Target> map; // original base pointer -> copy
    std::unordered_set<HandleBase*> copied;

    static CloneScope*& current();
    void rewire();
};

class HandleBase {
public:
    HandleBase() = default;
    HandleBase(void* base, WeakLife life) : base_(base), life_(std::move(life)) {}
    HandleBase(const HandleBase& o) : base_(o.base_), life_(o.life_) { remember(); }
    HandleBase(HandleBase&& o) noexcept : base_(o.base_), life_(std::move(o.life_)) { remember(); }
    HandleBase& operator=(const HandleBase& o) {
        base_ = o.base_;
        life_ = o.life_;
        remember();
        return *this;
    }
    HandleBase& operator=(HandleBase&& o) noexcept {
        base_ = o.base_;
        life_ = std::move(o.life_);
        remember();
        return *this;
    }
    ~HandleBase() {
        if (CloneScope* scope = CloneScope::current())
            scope->copied.erase(this);
    }

    bool alive() const { return base_ && !life_.expired(); }
    void* base() const { return alive() ? base_ : nullptr; }
    // The raw base pointer even when expired; only for identity comparisons.
    const void* identity() const { return base_; }
    void reset() {
        base_ = nullptr;
        life_.reset();
    }

private:
    friend struct CloneScope;
    void remember() {
        if (CloneScope* scope = CloneScope::current(); scope && base_)
            scope->copied.insert(this);
    }
    void* base_ = nullptr;
    WeakLife life_;
};

} // namespace detail

// Handle<Object> or Handle<SomeComponent>.
template <class T> class Handle : public detail::HandleBase {
    static constexpr bool isObject = std::is_same_v<std::remove_const_t<T>, Object>;

public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Defined in Object.h / Component.h where the target types are complete.
    Handle(T* target);
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const {
        void* b = base();
        if (!b)
            return nullptr;
        if constexpr (isObject)
            return static_cast<T*>(b);
        else
            return static_cast<T*>(static_cast<Component*>(b));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

} // namespace nf
