#pragma once
// The animator: runs an AnimatorController on its object. Bool and trigger parameters drive
// transitions; states can also be played directly by name; clips tween the transform, colour and
// alpha of objects below it or step through sprite frames; events call registered methods on its
// object by name. It advances in scaled time, or in unscaled time for things that move while the
// game is paused (panels closing). Animators advance in the frame's animation phase, after the
// routines; an object entering the active hierarchy starts again from the default state.
//
// A track that holds one value (a single key, the time before its first key or past its last, a
// sprite frame) writes it when it comes to hold it, not again each frame while it holds: a
// change made to that property from elsewhere meanwhile stands until the track moves on or the
// state changes. An animator whose state can no longer change anything (its clip has ended or does
// not run, and no parameter, state or target changed since its transitions were last looked at)
// rests: the frame does not visit it until one of those changes.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Animatable.h"
#include "engine/core/ComponentList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {

class Animator;
class AnimatorSystem;

// What a frame needs of one animator: its state and the time into the state's clip. The
// animation system keeps these for its enabled animators in one array, in enable order; an
// animator that is not enabled keeps its own.
struct AnimatorPlayback {
    Animator* animator = nullptr;                   // none: a blank left by a removal
    const AnimatorController* controller = nullptr; // the animator's, which its values were made for
    const AnimationClip* clip = nullptr;            // the current state's, or none
    int clipIndex = -1;
    int state = -1;
    float time = 0;           // seconds into the state's clip (not wrapped)
    uint32_t firstTarget = 0; // the current clip's track targets: the system's targets from here
    uint32_t targetRoom = 0;  // how many targets it keeps room for there
    float speed = 1;          // the animator's
    bool unscaled = false;    // the animator's
    bool justEntered = false;
    bool transitionsDue = true; // something their conditions read changed since they were last looked at
};

// Where one track of the current clip writes.
struct AnimatorTarget {
    Transform* transform = nullptr; // none: its object is not there (looked for again each frame)
    ColorAnimatable* color = nullptr;
    SpriteAnimatable* sprite = nullptr;
    int heldKey = -1; // the key whose value the track wrote last and holds still; -1: none
    uint32_t key = 0; // where the last look found the time, for the next to start from
};

class Animator : public Cloneable<Animator> {
public:
    Animator() = default;
    Animator(const Animator& other);
    static void describe(ComponentType& type);

    // The identifier of a parameter or state name, so hot code need not hash strings each frame.
    static int stringToHash(std::string_view name) { return AnimatorController::hashName(name); }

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
    void setUnscaledTime(bool unscaled) {
        unscaled_ = unscaled;
        playback().unscaled = unscaled;
    }
    float speed() const { return speed_; }
    void setSpeed(float speed);

    static constexpr std::string_view kTypeName = "Animator";

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimatorSystem;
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
    AnimatorPlayback& playback();
    const AnimatorPlayback& playback() const;
    void reset();
    void enter(int state, float normalizedTime);
    bool checkTransitions();
    void fireEvents(float from, float to, bool inclusiveFrom);
    Bound& bound(int clip, size_t track);
    // The target a track of `clip` writes to now (none when its object is not there).
    AnimatorTarget targetOf(int clip, size_t track);
    int parameterIndex(int id) const;
    // A parameter, the state or the speed changed: transitions are due and the animator wakes.
    void inputChanged();
    void layOutTracks();

    std::shared_ptr<const AnimatorController> controller_;
    bool unscaled_ = false;
    float speed_ = 1;

    // Running state, never copied.
    const AnimatorController* valuesFor_ = nullptr; // the controller the values below were made for
    uint64_t values_ = 0;                           // the parameters, one bit each
    uint64_t generation_ = 0;                       // bumps on every state change, so events can tell
    AnimatorPlayback own_;                          // while it is not in the system
    AnimatorSystem* system_ = nullptr;
    ListSlot slot_; // its playback in the system
    // Every clip's tracks in one flat list: clip c's track t is at clipFirstTrack_[c] + t.
    std::vector<Bound> bound_;
    std::vector<BoundHandles> boundHandles_;
    std::vector<uint32_t> clipFirstTrack_;
};

// Advances every enabled animator once per frame, in enable order, walking their playbacks in
// one array and their current clips' targets in another; resting ones are not visited.
class AnimatorSystem {
public:
    explicit AnimatorSystem(Runtime& runtime);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    void update();
    // Enabled animators, and how many of them the next frame visits.
    size_t count() const { return live_; }
    size_t awakeCount() const;

private:
    friend class Animator;
    // One frame of a playback; true when its time did not move.
    bool advance(size_t slot, float seconds);
    // Writes the current clip's tracks at the playback's time, leaving held values alone.
    void sample(size_t slot);
    // Points the playback's targets at the current clip's tracks (nothing held yet).
    void bindTargets(size_t slot);
    void wake(size_t slot);
    bool resting(size_t slot) const;
    // After destructions: targets that went are dropped (and looked for again), and their
    // animators wake.
    void revalidate();
    void compact();

    Runtime& runtime_;
    uint64_t hook_ = 0;
    std::vector<AnimatorPlayback> playbacks_;
    std::vector<AnimatorTarget> targets_;
    std::vector<uint64_t> awake_; // one bit per playback: visited by the next frame
    size_t live_ = 0, holes_ = 0;
    uint64_t checkedDestructions_ = 0;
};

} // namespace nf
