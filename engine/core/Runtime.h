#pragma once
// The runtime: owns the scenes and their objects, the clock, the random generator, the settings
// store and the routines, and runs one frame at a time in a fixed order:
//
//   input -> scene-load activation -> start of new components -> physics (trigger callbacks)
//   -> taps on colliders -> update -> routines resume -> animators (and their events)
//   -> late update -> render -> deferred destroys
//
// Engine systems (input, physics, animation, rendering, ...) are runtime systems that attach to
// their phase with addPhaseHook; the runtime knows them only through those hooks. Only one runtime
// exists at a time; Runtime::current() reaches it from anywhere.

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nf {

// A frame's phases in order. The Begin phases come first in their step, for systems that reset
// what the step's other hooks read: the input system applies the queued events in BeginInput, the
// frame's draw list is emptied in BeginRender.
enum class Phase { BeginInput, Input, Physics, Taps, Animation, BeginRender, Render, EndOfFrame };

// Progress of an asynchronous scene load. It climbs to 0.9 while the scene is prepared and holds
// there until activation is allowed; the scene then becomes active at the next frame.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int buildIndex() const { return buildIndex_; }

private:
    friend class Runtime;
    int buildIndex_ = -1;
    int framesPrepared_ = 0;
    float progress_ = 0;
    bool done_ = false;
    std::unique_ptr<Scene> scene_;
};

class Runtime {
public:
    using SceneBuilder = std::function<void(Runtime&, Scene&)>;

    explicit Runtime(uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Settings& settings() { return settings_; }
    LocalClock& localClock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    // Engine systems (physics world, animators, mixer, canvas, ...): one of each per runtime,
    // created on first use with `T(Runtime&)` and destroyed after every object, in the reverse
    // order of their creation. Each kind has a number of its own, so a lookup is an index.
    template <class T> T& system() {
        const size_t kind = systemKind<T>();
        if (kind >= systems_.size() || !systems_[kind]) {
            systemOrder_.push_back(kind); // before the constructor, which may make systems of its own
            std::shared_ptr<void> made = std::make_shared<T>(*this);
            if (kind >= systems_.size())
                systems_.resize(kind + 1);
            systems_[kind] = std::move(made);
        }
        return *static_cast<T*>(systems_[kind].get());
    }
    template <class T> T* findSystem() const {
        const size_t kind = systemKind<T>();
        return kind < systems_.size() ? static_cast<T*>(systems_[kind].get()) : nullptr;
    }

    // The screen as the platform reports it before each frame: its size in pixels, how many pixels
    // make one point (a CSS pixel in a browser, a logical pixel of the desktop: what sizes of text
    // and touch targets are judged in) and the safe area, the insets in pixels that a phone's
    // notch, rounded corners and home bar leave out. A change of size reaches every active
    // component's onScreenResized before the next frame, so a camera or layout that follows the
    // screen is right in the frame that first shows the new size.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size);
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    void setPixelsPerPoint(float ratio) { pixelsPerPoint_ = ratio > 0 ? ratio : 1; }
    ScreenInsets safeArea() const { return safeArea_; }
    void setSafeArea(ScreenInsets insets) { safeArea_ = insets; }

    // ---- objects
    // A new root object in the active scene (or under `parent`).
    Object& createObject(std::string name, Object* parent = nullptr);
    // Templates live in a store that is never loaded: they run no hooks until instantiated.
    Object& createTemplate(std::string name);
    Scene& templates() { return *templates_; }
    // A deep copy of `original` and its subtree. Handles inside the copy that pointed into the
    // original subtree point into the copy. The copy keeps the original's local placement and goes
    // under `parent` (none: a root of the active scene).
    Object& instantiate(const Object& original, Object* parent = nullptr);
    Object& instantiate(const Object& original, Vec3 worldPosition, Object* parent = nullptr);
    // Destroyed at the end of the frame; handles read as none from then on.
    void destroy(Object& object);
    void destroy(Component& component);
    // Moves the object's root into the scene that survives scene changes.
    void keepAcrossScenes(Object& object);

    // Active objects by name (or by path from a root, "Canvas/Hud/Coins"), by tag, by component.
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const {
        T* found = nullptr;
        forEachActive([&](Object& o) {
            if (!found)
                found = o.getComponent<T>();
            return !found;
        });
        return found;
    }
    // Visits active objects of every loaded scene in hierarchy order while `visit` returns true.
    void forEachActive(const std::function<bool(Object&)>& visit) const;

    // ---- layers
    void setLayerName(int layer, std::string name);
    // -1 when no layer has that name.
    int layerFromName(std::string_view name) const;
    std::string layerName(int layer) const;

    // ---- scenes
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    bool hasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
    // Replaces the active scene at the next frame's activation step; kept objects stay.
    void loadScene(int buildIndex);
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Frames an asynchronous load takes to prepare (reach 0.9).
    void setAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }

    // ---- frames
    void step(double unscaledSeconds);
    bool inFrame() const { return inFrame_; }
    using HookId = uint64_t;
    HookId addPhaseHook(Phase phase, std::function<void()> hook);
    void removePhaseHook(HookId id);

    // ---- application events from the platform
    void setFocus(bool focused);
    void setPaused(bool paused);
    bool focused() const { return focused_; }
    bool paused() const { return paused_; }

    // ---- bookkeeping used by Object
    uint64_t nextObjectId() { return nextObjectId_++; }
    void componentAwoken(Component& component);
    void componentGone(Component& component);
    // Brings the component's place in the update lists up to date after one of the flags they
    // depend on changed (enabled, started, destroyed, its object's place in the active hierarchy).
    void refreshHookLists(Component& component);

private:
    std::unique_ptr<Object> copyObjects(const Object& from, detail::CloneScope& scope,
                                        std::vector<std::pair<const Object*, Object*>>& pairs);
    Object& instantiateAt(const Object& original, Object* parent, std::optional<Vec3> worldPosition);
    void runHooks(Phase phase);
    void activatePendingScenes();
    void startNewComponents();
    void runUpdates(bool late);
    void flushDestroys();
    void destroyNow(Object& object);
    void destroyComponentNow(Component& component);
    void replaceActiveScene(std::unique_ptr<Scene> next);
    void broadcast(const std::function<void(Component&)>& call);

    static size_t nextSystemKind();
    template <class T> static size_t systemKind() {
        static const size_t kind = nextSystemKind();
        return kind;
    }
    std::vector<std::shared_ptr<void>> systems_; // by kind
    std::vector<size_t> systemOrder_;
    Time time_;
    Random random_;
    Settings settings_;
    LocalClock clock_;
    RoutineScheduler routines_;
    Vec2 screenSize_{1920, 1080};
    float pixelsPerPoint_ = 1;
    ScreenInsets safeArea_;

    std::unique_ptr<Scene> persistent_, templates_, active_;
    std::map<int, std::pair<std::string, SceneBuilder>> builders_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    std::optional<int> pendingSyncLoad_;
    int asyncLoadFrames_ = 20;

    std::vector<Component*> behaviours_; // every awake component, in awake order
    // Per hook (update, late update): one bit per slot of `behaviours_`, set while that component
    // is started, active and enabled and has the hook. A visit walks the set bits in slot order,
    // which is awake order; a change is one bit, wherever the component sits.
    struct HookList {
        std::vector<uint64_t> words;
        void resize(size_t slots);
        void set(size_t slot, bool in);
    };
    HookList hookLists_[2];
    std::vector<Handle<Component>> pendingStart_; // awoken since the last start step, in awake order
    std::vector<Component*> parked_, woken_;      // see Component::StartWait
    std::vector<Component*> startQueue_;          // the start step's, a min-heap by awake order
    size_t startingAt_ = SIZE_MAX;                // the slot the start step has reached, while it runs
    // For the start step's heap: the component awoken later sinks.
    static bool laterAwake(const Component* a, const Component* b);
    void park(Component& component);
    void leaveParking(Component& component);
    std::vector<Handle<Object>> pendingDestroyObjects_;
    std::vector<Handle<Component>> pendingDestroyComponents_;
    size_t goneBehaviours_ = 0;

    struct HookEntry {
        HookId id;
        Phase phase;
        std::function<void()> hook;
    };
    std::vector<HookEntry> hooks_;
    HookId nextHookId_ = 1;

    std::map<int, std::string> layerNames_;
    uint64_t nextObjectId_ = 1;
    bool inFrame_ = false;
    bool focused_ = true, paused_ = false;
};

// Shortcut for the runtime of this run.
inline Runtime& runtime() {
    return *Runtime::current();
}

} // namespace nf
