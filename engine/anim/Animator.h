#pragma once
// The animator: runs an AnimatorController on its object. Bool and trigger parameters drive
// transitions; states can also be played directly by name; clips tween the transform, colour and
// alpha of objects below it or step through sprite frames; events call registered methods on its
// object by name. It advances in scaled time, or in unscaled time for things that move while the
// game is paused (panels closing). Animators advance in the frame's animation phase, after the
// routines; an object entering the active hierarchy starts again from the default state.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Animatable.h"
#include "engine/core/ComponentList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {

class Animator : public Cloneable<Animator> {
public:
    Animator() = default;
    Animator(const Animator& other);
    static void describe(ComponentType& type);

    // The identifier of a parameter or state name, so hot code need not hash strings each frame.
    static int stringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    void setController(std::shared_ptr<const AnimatorController> controller);

    // Unknown parameters are ignored (with one warning per name and controller).
    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value, name); }
    void setBool(int id, bool value, std::string_view nameForMessages = {});
    bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
    bool getBool(int id) const;
    void setTrigger(std::string_view name) { setBool(stringToHash(name), true, name); }
    void setTrigger(int id) { setBool(id, true); }
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }
    void resetTrigger(int id);

    // Enters the state now, from the start of its clip (or at `normalizedTime` of it).
    void play(std::string_view state, float normalizedTime = 0) {
        play(stringToHash(state), normalizedTime, state);
    }
    void play(int stateId, float normalizedTime = 0, std::string_view nameForMessages = {});
    // Name of the current state; empty without a controller.
    std::string_view currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    // How far the current state's clip has played, in lengths (1 = once through).
    float normalizedTime() const;

    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool unscaled) { unscaled_ = unscaled; }
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    // Advances by `seconds` of its own time; the animation system calls it once per frame.
    void advance(float seconds);

    static constexpr std::string_view kTypeName = "Animator";
    size_t& systemSlot() { return slot_.value; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // A track's target, found once. The raw pointers are what a frame uses; the handles (kept
    // apart, in trackHandles_) vouch for them again only after something in the process was
    // destroyed.
    struct Bound {
        uint64_t checkedAt = 0; // detail::destructionCount when the pointers were last known good
        Object* object = nullptr;
        ColorAnimatable* color = nullptr;
        SpriteAnimatable* sprite = nullptr;
    };
    struct BoundHandles {
        Handle<Object> object;
        Handle<Component> color, sprite;
    };
    void reset();
    void enter(int state, float normalizedTime);
    bool checkTransitions();
    void sample();
    void fireEvents(float from, float to, bool inclusiveFrom);
    Bound& bound(int clip, size_t track);
    int parameterIndex(int id) const;

    std::shared_ptr<const AnimatorController> controller_;
    bool unscaled_ = false;
    float speed_ = 1;

    // Running state, never copied.
    std::vector<bool> values_;
    std::vector<int> hashes_;
    int state_ = -1;
    float time_ = 0; // seconds into the state's clip (not wrapped)
    bool justEntered_ = false;
    uint64_t generation_ = 0; // bumps on every state change, so events can tell
    // Every clip's tracks in one flat list: clip c's track t is at clipFirstTrack_[c] + t.
    std::vector<Bound> bound_;
    std::vector<BoundHandles> boundHandles_;
    std::vector<uint32_t> clipFirstTrack_;
    void layOutTracks();
    ListSlot slot_;
};

// Advances every enabled animator once per frame.
class AnimatorSystem {
public:
    explicit AnimatorSystem(Runtime& runtime);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    void update();
    size_t count() const { return list_.size(); }

private:
    Runtime& runtime_;
    uint64_t hook_ = 0;
    ComponentList<Animator> list_;
};

} // namespace nf
