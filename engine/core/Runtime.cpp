/*
 * Holds the scenes, systems, routines and component lists of one run and advances them a frame at
 * a time through step. Copies, destruction, scene changes and frame visits share the same
 * component records: waking gives a component a slot in awake order, and start, update and late
 * update follow those slots. Bit lists over the slots tell which components have an update to
 * call, and must be refreshed whenever a component starts, is enabled or is disabled. Destruction
 * and scene loads are queued and carried out at fixed points of the frame, so hooks can ask for
 * them while lists are being walked.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <bit>

namespace nf {

namespace {
Runtime*& currentRuntime() {
    static Runtime* runtime = nullptr;
    return runtime;
}
// Headless runs and tests see a fixed local date unless a platform says otherwise.
constexpr int64_t kDefaultLocalStart = 1767254400; // 2026-01-01 08:00:00
} // namespace

// Makes three scenes: one for objects kept across loads, one for templates and the active one. The
// template scene is the one not marked loaded here.
Runtime::Runtime(uint64_t seed) : random_(seed), routines_(*this) {
    if (currentRuntime())
        log::warning("a second runtime replaces the current one");
    currentRuntime() = this;
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_->loaded_ = true;
    templates_ = std::make_unique<Scene>(*this, "Templates", -1);
    active_ = std::make_unique<Scene>(*this, "Untitled", -1);
    active_->loaded_ = true;
    // The date follows unscaled time, cut to whole seconds: after 90.7 seconds the clock reads 90
    // seconds past the default start.
    clock_.setSource([this] { return kDefaultLocalStart + int64_t(time_.unscaledTime()); });
    layerNames_[0] = "Default";
}

// Objects go first, while systems and the current pointer still exist for their disable and
// destroy hooks. Each loop relies on destroyNow taking the root out of its scene's list.
Runtime::~Runtime() {
    for (Scene* scene : {active_.get(), persistent_.get(), templates_.get()})
        while (scene && !scene->roots_.empty())
            destroyNow(*scene->roots_.back());
    for (auto& load : asyncLoads_)
        if (load->scene_)
            while (!load->scene_->roots_.empty())
                destroyNow(*load->scene_->roots_.back());
    // Systems go in the reverse order of their creation, after every object.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it)
        systems_[*it].reset();
    // A later runtime may have taken over the pointer; it is cleared only if it still names this
    // one.
    if (currentRuntime() == this)
        currentRuntime() = nullptr;
}

// Gives a new number on each call, counted for the whole process and not per runtime.
size_t Runtime::nextSystemKind() {
    static size_t next = 0;
    return next++;
}

Runtime* Runtime::current() {
    return currentRuntime();
}

// ---------------------------------------------------------------- objects

Object& Runtime::createObject(std::string name, Object* parent) {
    if (!parent)
        return active_->createObject(std::move(name));
    // Adopted before its activity is refreshed, so that the new object takes on the parent's
    // state.
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& o = *object;
    parent->adoptChild(std::move(object), parent->childCount());
    o.refreshActive(parent->activeInHierarchy());
    return o;
}

Object& Runtime::createTemplate(std::string name) {
    return templates_->createObject(std::move(name));
}

// Copies the object tree without components, and records each pair with the parent ahead of its
// children. Children already destroyed are left out. The scope maps each original's address to its
// copy and the copy's life token, for the rewiring in instantiateAt.
std::unique_ptr<Object> Runtime::copyObjects(const Object& from, detail::CloneScope& scope,
                                             std::vector<std::pair<const Object*, Object*>>& pairs) {
    auto copy = std::make_unique<Object>(*this, from.name());
    copy->setTag(from.tag());
    copy->setLayer(from.layer());
    copy->setActive(from.activeSelf());
    Transform& t = copy->transform();
    t.setLocalPosition(from.transform().localPosition());
    t.setLocalRotation(from.transform().localRotation());
    t.setLocalScale(from.transform().localScale());
    scope.map[static_cast<const void*>(&from)] = {copy.get(), copy->lifeToken()};
    pairs.emplace_back(&from, copy.get());
    for (size_t i = 0; i < from.childCount(); ++i) {
        const Object& child = from.child(i);
        if (child.isDestroyed())
            continue;
        copy->addChildForCopy(copyObjects(child, scope, pairs));
    }
    return copy;
}

Object& Runtime::instantiate(const Object& original, Object* parent) {
    return instantiateAt(original, parent, {});
}

Object& Runtime::instantiate(const Object& original, Vec3 worldPosition, Object* parent) {
    return instantiateAt(original, parent, worldPosition);
}

// Copies in two passes, first the objects and then their components, and rewires only when both
// are in the map. A component on the root can thus refer to one on the last child, whatever the
// order in which they were cloned.
Object& Runtime::instantiateAt(const Object& original, Object* parent, std::optional<Vec3> worldPosition) {
    detail::CloneScope scope;
    // The outer scope is put back after rewiring and before activation, so an awake hook that
    // instantiates something starts with a scope of its own.
    detail::CloneScope* outer = detail::CloneScope::current();
    detail::CloneScope::current() = &scope;
    std::vector<std::pair<const Object*, Object*>> pairs;
    std::unique_ptr<Object> copy = copyObjects(original, scope, pairs);
    for (auto& [from, to] : pairs) {
        for (size_t i = 0; i < from->componentCount(); ++i) {
            const Component& c = from->componentAt(i);
            if (c.destroyed_)
                continue;
            std::unique_ptr<Component> dup = c.clone();
            scope.map[static_cast<const void*>(&c)] = {dup.get(), dup->lifeToken()};
            dup->owner_ = to;
            dup->runtime_ = this;
            to->components_.push_back(std::move(dup));
        }
    }
    scope.rewire();
    detail::CloneScope::current() = outer;

    // Placed before activation so that awake and enable hooks see the final position.
    Object& o = *copy;
    if (parent) {
        parent->adoptChild(std::move(copy), parent->childCount());
    } else {
        o.setSceneRecursive(active_.get());
        active_->roots_.push_back(std::move(copy));
    }
    // Set after the copy has its parent, because the local position that gives this world position
    // depends on the parent.
    if (worldPosition)
        o.transform().setPosition(*worldPosition);
    o.refreshActive(parent ? parent->activeInHierarchy() : active_->loaded_);
    return o;
}

// Only queues the object; flushDestroys does the work. The pending flag keeps a second request out
// of the queue. A handle is stored because the object may be gone by then, for instance along with
// its parent.
void Runtime::destroy(Object& object) {
    if (object.destroyPending_ || object.destroyed_)
        return;
    object.destroyPending_ = true;
    pendingDestroyObjects_.push_back(object.handle());
}

// Has no pending flag, so a component can be queued twice; flushDestroys passes over a handle that
// no longer resolves.
void Runtime::destroy(Component& component) {
    if (component.destroyed_)
        return;
    pendingDestroyComponents_.push_back(Handle<Component>(&component));
}

// Moves the whole tree that contains the object, starting from its root. Does nothing for a tree
// that is already persistent, is a template or belongs to no scene.
void Runtime::keepAcrossScenes(Object& object) {
    Object& r = object.root();
    if (r.scene_ == persistent_.get() || r.scene_ == templates_.get() || !r.scene_)
        return;
    std::unique_ptr<Object> self = r.detachFromOwner();
    r.setSceneRecursive(persistent_.get());
    persistent_->roots_.push_back(std::move(self));
    r.refreshActive(true);
}

// Visits the active scene and then the persistent one, each parent before its children. An
// inactive or destroyed object hides its whole subtree but the walk goes on with its siblings; a
// visitor that returns false ends the walk in both scenes. Templates are not visited.
void Runtime::forEachActive(const std::function<bool(Object&)>& visit) const {
    std::function<bool(Object&)> walk = [&](Object& o) {
        if (!o.activeInHierarchy() || o.destroyed_)
            return true;
        if (!visit(o))
            return false;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (!walk(o.child(i)))
                return false;
        return true;
    };
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (size_t i = 0; i < scene->rootCount(); ++i)
            if (!walk(scene->root(i)))
                return;
}

// A name with a slash is looked up as a path in each scene, and a match that is inactive is passed
// over for the next scene. A plain name gives the first active match in walk order. Null when
// there is none.
Object* Runtime::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        for (Scene* scene : {active_.get(), persistent_.get()})
            if (Object* o = scene->find(nameOrPath); o && o->activeInHierarchy())
                return o;
        return nullptr;
    }
    Object* found = nullptr;
    forEachActive([&](Object& o) {
        if (o.name() == nameOrPath)
            found = &o;
        return !found;
    });
    return found;
}

Object* Runtime::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    forEachActive([&](Object& o) {
        if (o.tag() == tag)
            found = &o;
        return !found;
    });
    return found;
}

std::vector<Object*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    forEachActive([&](Object& o) {
        if (o.tag() == tag)
            out.push_back(&o);
        return true;
    });
    return out;
}

void Runtime::setLayerName(int layer, std::string name) {
    layerNames_[layer] = std::move(name);
}

int Runtime::layerFromName(std::string_view name) const {
    for (const auto& [layer, n] : layerNames_)
        if (n == name)
            return layer;
    return -1;
}

std::string Runtime::layerName(int layer) const {
    auto it = layerNames_.find(layer);
    return it == layerNames_.end() ? std::string() : it->second;
}

// The slot is the component's place in awake order. Its update bits stay clear until
// startNewComponents has started it, so waking alone brings no update calls.
void Runtime::componentAwoken(Component& c) {
    c.behaviourSlot_ = behaviours_.size();
    behaviours_.push_back(&c);
    for (HookList& list : hookLists_)
        list.resize(behaviours_.size());
    pendingStart_.push_back(Handle<Component>(&c));
}

// Reversed on purpose: the standard heap keeps its largest element on top, and this makes that the
// component with the smallest slot.
bool Runtime::laterAwake(const Component* a, const Component* b) {
    return a->behaviourSlot_ > b->behaviourSlot_;
}

void Runtime::park(Component& c) {
    c.startWait_ = Component::StartWait::Parked;
    c.parkedAt_ = parked_.size();
    parked_.push_back(&c);
}

// Takes a component off the parked or woken list. The last parked entry fills the gap, which needs
// parkedAt_ kept in step; the order of parked_ does not matter, since the start queue orders by
// slot.
void Runtime::leaveParking(Component& c) {
    if (c.startWait_ == Component::StartWait::Parked) {
        Component* last = parked_.back();
        parked_[c.parkedAt_] = last;
        last->parkedAt_ = c.parkedAt_;
        parked_.pop_back();
    } else if (c.startWait_ == Component::StartWait::Woken) {
        woken_.erase(std::find(woken_.begin(), woken_.end(), &c));
    }
    c.startWait_ = Component::StartWait::None;
}

// Empties the slot but does not erase it, so the other slots keep their numbers while a visit is
// going on; step closes the gaps later. The identity check leaves the lists alone for a component
// that holds no slot.
void Runtime::componentGone(Component& c) {
    leaveParking(c);
    for (HookList& list : hookLists_)
        if (c.behaviourSlot_ < behaviours_.size() && behaviours_[c.behaviourSlot_] == &c)
            list.set(c.behaviourSlot_, false);
    if (c.behaviourSlot_ < behaviours_.size() && behaviours_[c.behaviourSlot_] == &c) {
        behaviours_[c.behaviourSlot_] = nullptr;
        ++goneBehaviours_;
    }
    c.behaviourSlot_ = SIZE_MAX;
}

void Runtime::HookList::resize(size_t slots) {
    // Rounds up to whole words: 64 slots need one, 65 need two.
    words.resize((slots + 63) / 64, 0);
}

void Runtime::HookList::set(size_t slot, bool in) {
    // Slot 70 is bit 6 of word 1.
    const uint64_t bit = uint64_t(1) << (slot % 64);
    if (in)
        words[slot / 64] |= bit;
    else
        words[slot / 64] &= ~bit;
}

// Brings the start queue and update bits in line with the component's present state. With the
// start step at slot 5, a parked component at slot 8 joins the running queue, while one at slot 3
// has missed its turn and waits for the next step. Outside the start step startingAt_ is SIZE_MAX,
// so a woken component waits as well.
void Runtime::refreshHookLists(Component& c) {
    if (c.startWait_ == Component::StartWait::Parked && c.isActiveAndEnabled()) {
        leaveParking(c);
        // Woken while the start step runs and its turn is still ahead: it starts in this step,
        // as it would have had the step looked at it in its turn.
        if (startingAt_ != SIZE_MAX && c.behaviourSlot_ > startingAt_) {
            startQueue_.push_back(&c);
            std::push_heap(startQueue_.begin(), startQueue_.end(), laterAwake);
        } else {
            c.startWait_ = Component::StartWait::Woken;
            woken_.push_back(&c);
        }
    }
    if (c.behaviourSlot_ >= behaviours_.size() || behaviours_[c.behaviourSlot_] != &c)
        return; // not awake, or gone: in no list
    const bool runs = c.started_ && c.isActiveAndEnabled();
    hookLists_[0].set(c.behaviourSlot_, runs && !(c.missingHooks_ & Component::kNoUpdate));
    hookLists_[1].set(c.behaviourSlot_, runs && !(c.missingHooks_ & Component::kNoLateUpdate));
}

// Stops the routines before the hooks run. The disable hook is called only if the enable hook ran,
// with the flag cleared first so it cannot run twice, and the destroy hook only if the component
// was awoken. The memory stays with the owner; the caller releases it.
void Runtime::destroyComponentNow(Component& c) {
    if (c.destroyed_)
        return;
    routines_.stopAll(c);
    if (c.enableHookDone_) {
        c.enableHookDone_ = false;
        c.onDisable();
    }
    if (c.awoken_)
        c.onDestroy();
    c.destroyed_ = true;
    if (c.owner_)
        c.owner_->structureChanged();
    componentGone(c);
}

void Runtime::destroyNow(Object& object) {
    // Mark the subtree first so that the disable pass below sees every object as leaving.
    std::function<void(Object&)> mark = [&](Object& o) {
        o.destroyed_ = true;
        for (auto& c : o.children_)
            mark(*c);
    };
    mark(object);
    object.refreshActive(false);
    // Children finish before their parent, so a parent's destroy hooks run when those of its
    // children are done.
    std::function<void(Object&)> finish = [&](Object& o) {
        for (auto& c : o.children_)
            finish(*c);
        for (size_t i = 0; i < o.components_.size(); ++i)
            destroyComponentNow(*o.components_[i]);
    };
    finish(object);
    // Takes ownership of the subtree, which is freed when this function returns.
    std::unique_ptr<Object> gone = object.detachFromOwner();
}

// Hooks run here may queue further destroys, so each batch is moved out before it is walked and
// the loop repeats until both queues are empty. In each round components go before objects.
void Runtime::flushDestroys() {
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& h : components)
            if (Component* c = h.get()) {
                Object& owner = c->object();
                destroyComponentNow(*c);
                auto& list = owner.components_;
                list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                           list.end());
            }
        auto objects = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& h : objects)
            if (Object* o = h.get(); o && !o->destroyed_)
                destroyNow(*o);
    }
}

// ---------------------------------------------------------------- scenes

void Runtime::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its earlier name and builder.
    builders_[buildIndex] = {std::move(name), std::move(builder)};
}

// The builder runs in full during this call; only the counting of prepared frames is spread out.
// The objects wait in the load's own scene until activatePendingScenes makes it the active one.
// Returns null for an unknown index.
std::shared_ptr<AsyncSceneLoad> Runtime::loadSceneAsync(int buildIndex) {
    auto it = builders_.find(buildIndex);
    if (it == builders_.end()) {
        log::error("no scene has build index ", buildIndex);
        return nullptr;
    }
    auto load = std::make_shared<AsyncSceneLoad>();
    load->buildIndex_ = buildIndex;
    load->scene_ = std::make_unique<Scene>(*this, it->second.first, buildIndex);
    it->second.second(*this, *load->scene_);
    asyncLoads_.push_back(load);
    return load;
}

void Runtime::loadScene(int buildIndex) {
    if (!builders_.count(buildIndex)) {
        log::error("no scene has build index ", buildIndex);
        return;
    }
    // Just a note for the next activatePendingScenes; of several calls before it, the last one
    // wins.
    pendingSyncLoad_ = buildIndex;
}

// Tears the old scene down completely before the new one is activated, so the old objects' destroy
// hooks run ahead of the new objects' awake hooks.
void Runtime::replaceActiveScene(std::unique_ptr<Scene> next) {
    std::unique_ptr<Scene> old = std::move(active_);
    while (!old->roots_.empty())
        destroyNow(*old->roots_.back());
    old->loaded_ = false;
    active_ = std::move(next);
    active_->loaded_ = true;
    // An awake hook may move its root out of the scene (a singleton kept across scenes): walk the
    // roots as they stood, so the root after it is not skipped.
    std::vector<Handle<Object>> roots;
    roots.reserve(active_->roots_.size());
    for (const auto& root : active_->roots_)
        roots.emplace_back(root.get());
    for (const auto& root : roots)
        if (Object* o = root.get())
            o->refreshActive(true);
}

void Runtime::activatePendingScenes() {
    if (pendingSyncLoad_) {
        const int index = *pendingSyncLoad_;
        // Cleared before the builder and the awake hooks run, so a load they ask for is kept for
        // the next frame.
        pendingSyncLoad_.reset();
        // A load asked for in this frame's input (a button) after destroying objects: they go
        // first, so a survivor destroyed to make way (a singleton) is gone before its
        // replacement in the new scene wakes.
        flushDestroys();
        auto& [name, builder] = builders_.at(index);
        auto scene = std::make_unique<Scene>(*this, name, index);
        builder(*this, *scene);
        replaceActiveScene(std::move(scene));
    }
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
        // This copy keeps the load alive and reachable even if an awake hook starts another load
        // and the vector moves its elements.
        std::shared_ptr<AsyncSceneLoad> load = asyncLoads_[i];
        if (load->framesPrepared_ < asyncLoadFrames_)
            ++load->framesPrepared_;
        // Reaches 0.9 when prepared and 1.0 only on activation. With asyncLoadFrames_ at 3 it
        // reads 0.3, 0.6 and 0.9, and stays at 0.9 as long as activation is not allowed.
        load->progress_ = 0.9f * float(load->framesPrepared_) / float(asyncLoadFrames_);
        if (load->framesPrepared_ >= asyncLoadFrames_ && load->allowSceneActivation) {
            replaceActiveScene(std::move(load->scene_));
            load->progress_ = 1.0f;
            load->done_ = true;
        }
    }
    asyncLoads_.erase(
        std::remove_if(asyncLoads_.begin(), asyncLoads_.end(), [](auto& l) { return l->done_; }),
        asyncLoads_.end());
}

// ---------------------------------------------------------------- frames

Runtime::HookId Runtime::addPhaseHook(Phase phase, std::function<void()> hook) {
    hooks_.push_back({nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

// Only empties the hook, so the indices of a runHooks loop stay right; step erases the empty
// entries at the end of the frame.
void Runtime::removePhaseHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id)
            h.hook = nullptr;
}

void Runtime::runHooks(Phase phase) {
    // The count is taken beforehand: a hook added by another hook does not run in this pass.
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i)
        if (hooks_[i].phase == phase && hooks_[i].hook)
            hooks_[i].hook();
}

void Runtime::startNewComponents() {
    // In awake order: the components awoken since the last step, and parked ones woken since. One
    // not active and enabled in its turn is parked until it is.
    startQueue_.clear();
    // Moved out first, so components awoken by a start hook gather in pendingStart_ for the next
    // step.
    std::vector<Handle<Component>> pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& h : pending)
        if (Component* c = h.get())
            startQueue_.push_back(c);
    for (Component* c : woken_) {
        c->startWait_ = Component::StartWait::None;
        startQueue_.push_back(c);
    }
    woken_.clear();
    std::make_heap(startQueue_.begin(), startQueue_.end(), laterAwake);
    while (!startQueue_.empty()) {
        std::pop_heap(startQueue_.begin(), startQueue_.end(), laterAwake);
        Component* c = startQueue_.back();
        startQueue_.pop_back();
        startingAt_ = c->behaviourSlot_;
        if (c->started_ || c->destroyed_)
            continue;
        if (!c->isActiveAndEnabled()) {
            park(*c);
            continue;
        }
        // Set before refreshHookLists, which gives update bits only to started components. Since
        // step runs the updates later, the first update comes in this same frame.
        c->started_ = true;
        refreshHookLists(*c);
        c->start();
    }
    startingAt_ = SIZE_MAX;
}

void Runtime::runUpdates(bool late) {
    // Components awake before the visit began, in awake order, each if it is in the list when the
    // visit reaches it: a hook that enables or disables another component is seen at once (the
    // word is read again after every call), and a component that wakes during the visit waits for
    // the next frame.
    HookList& list = hookLists_[late ? 1 : 0];
    const size_t count = behaviours_.size();
    const uint8_t missing = late ? Component::kNoLateUpdate : Component::kNoUpdate;
    for (size_t w = 0; w * 64 < count; ++w) {
        uint64_t visited = 0; // this word's bits up to the last one called
        for (;;) {
            const uint64_t waiting = list.words[w] & ~visited;
            if (!waiting)
                break;
            const int bit = std::countr_zero(waiting);
            const size_t slot = w * 64 + size_t(bit);
            // Bits are read in rising order, so once one lies past the count the rest of the word
            // does too.
            if (slot >= count)
                break;
            // Marks this bit and those below it: bit 5 gives 63, which covers bits 0 to 5. A
            // component enabled behind the visit is therefore not called until the next frame.
            visited |= bit == 63 ? ~uint64_t(0) : (uint64_t(2) << bit) - 1;
            // Not null here, because componentGone clears a component's bits when it empties the
            // slot.
            Component& c = *behaviours_[slot];
            if (late)
                c.lateUpdate();
            else
                c.update();
            // If the call leaves the component marked as lacking this hook, its bit is dropped and
            // later frames skip it.
            if (c.missingHooks_ & missing)
                refreshHookLists(c);
        }
    }
}

// Runs one frame in a fixed order. Time moves first, so everything after it reads the new frame.
// Starts come before updates, routines resume between update and late update, and destroys wait
// until after rendering, so an object destroyed in an update normally still gets its late update
// and is there for the render hooks.
void Runtime::step(double unscaledSeconds) {
    inFrame_ = true;
    time_.advance(unscaledSeconds);
    runHooks(Phase::BeginInput);
    runHooks(Phase::Input);
    activatePendingScenes();
    startNewComponents();
    runHooks(Phase::Physics);
    runHooks(Phase::Taps);
    runUpdates(false);
    routines_.resumeDue();
    runHooks(Phase::Animation);
    runUpdates(true);
    runHooks(Phase::BeginRender);
    runHooks(Phase::Render);
    flushDestroys();
    runHooks(Phase::EndOfFrame);
    // Closes the gaps once more than half the slots are empty: with 100 slots, at 51 gone but not
    // at 50. This waits for the end of the frame because it renumbers slots, which a visit in
    // progress depends on. The removal keeps awake order, and the bits are rebuilt from zero for
    // the new numbers.
    if (goneBehaviours_ > behaviours_.size() / 2) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (HookList& list : hookLists_) {
            list.words.assign((behaviours_.size() + 63) / 64, 0);
        }
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            behaviours_[i]->behaviourSlot_ = i;
            refreshHookLists(*behaviours_[i]);
        }
        goneBehaviours_ = 0;
    }
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](auto& h) { return !h.hook; }), hooks_.end());
    inFrame_ = false;
}

// Reaches components that are awake, active and enabled, including those not started yet.
// Components awoken by a call are past the count and left out.
void Runtime::broadcast(const std::function<void(Component&)>& call) {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = behaviours_[i]; c && c->isActiveAndEnabled())
            call(*c);
}

void Runtime::setScreenSize(Vec2 size) {
    if (size.x == screenSize_.x && size.y == screenSize_.y)
        return;
    // Stored before the broadcast, so the hooks already read the new size.
    screenSize_ = size;
    broadcast([](Component& c) { c.onScreenResized(); });
}

void Runtime::setFocus(bool focused) {
    focused_ = focused;
    if (!focused)
        settings_.save(); // the player may never come back: keep what the settings hold
    broadcast([&](Component& c) { c.onApplicationFocus(focused); });
}

// Works like setFocus: the flag is set first, settings are saved when pausing, and the hooks are
// called even if the value has not changed.
void Runtime::setPaused(bool paused) {
    paused_ = paused;
    if (paused)
        settings_.save();
    broadcast([&](Component& c) { c.onApplicationPause(paused); });
}

} // namespace nf
