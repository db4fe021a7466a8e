#pragma once
// Animator controllers: the states, clips, parameters and transitions an animator runs, as a data
// asset ("<Name>.controller.json" in the package):
//
//   {
//     "parameters": {"isWalking": "bool", "isTap": "trigger"},
//     "defaultState": "Idle",
//     "clips": {
//       "idle": {"length": 1, "loop": true,
//                "tracks": [{"target": "Body", "property": "scale", "ease": "inOut",
//                            "keys": [[0, [1, 1]], [0.5, [1.05, 0.95]], [1, [1, 1]]]}]},
//       "walk": {"length": 0.4, "loop": true,
//                "tracks": [{"target": "Body", "property": "sprite",
//                            "keys": [[0, "Chicken_1_walk1"], [0.2, "Chicken_1_walk2"]]}]},
//       "tap":  {"length": 0.3, "events": [{"time": "end", "method": "UiCallback_Done", "argument": 1}]}
//     },
//     "states": {"Idle": {"clip": "idle"}, "Walk": {"clip": "walk", "speed": 1.2}, "Tap": {"clip": "tap"}},
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "when": {"isWalking": true}},
//       {"from": "Walk", "to": "Idle", "when": {"isWalking": false}},
//       {"from": "*", "to": "Tap", "when": {"isTap": true}},
//       {"from": "Tap", "to": "Idle", "exitTime": 1}
//     ]
//   }
//
// Track properties: position ([x, y] or [x, y, z], local), rotation (degrees), scale ([x, y] or a
// number), color ([r, g, b, a]), alpha (a number), sprite (a sprite name; steps, no blending).
// Track targets are paths from the animator's object ("" is the object itself). Eases: linear,
// in, out, inOut, step. A transition fires when every condition holds (a trigger condition is
// written true and consumes the trigger) and, with "exitTime", once the state's clip has played
// that fraction of its length. Transitions are checked in file order; "from": "*" means any state.
// Events call a registered method by name on the animator's object at a clip time or at "end".

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nf {

namespace render {
struct Sprite;
}

struct AnimationTrack {
    enum class Property { Position, Rotation, Scale, Color, Alpha, Sprite };
    enum class Ease { Linear, In, Out, InOut, Step };
    struct Key {
        float time = 0;
        float value[4] = {0, 0, 0, 0};
        std::shared_ptr<const render::Sprite> sprite;
    };
    std::string target; // path from the animator's object
    Property property = Property::Position;
    Ease ease = Ease::Linear;
    int components = 1;    // numbers per key that are set (position [x, y] leaves z alone)
    std::vector<Key> keys; // by time
};

struct AnimationEvent {
    float time = 0;
    bool atEnd = false;
    std::string method;
    CallArgument argument;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // by time, end events last

    // Where in the clip a playback `time` seconds into it stands: wrapped for a loop (the value
    // std::fmod gives, bit for bit), then held within the clip.
    float sampleTime(float time) const;
};

struct AnimatorState {
    std::string name;
    int clip = -1; // index into the controller's clips; -1 for a state with no clip
    float speed = 1;
};

struct AnimatorCondition {
    int parameter = -1;
    bool value = true;
};

struct AnimatorTransition {
    int from = -1; // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime; // fraction of the clip's length
};

class AnimatorController {
public:
    enum class ParameterKind { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Bool;
        bool defaultValue = false;
    };

    // Reads a controller. Sprite names resolve through `assets` (none: sprite tracks are problems).
    // None, with one line per problem naming the field ("states.Walk.clip: no clip \"walk\""),
    // when it has any.
    static std::shared_ptr<AnimatorController>
    fromJson(const Json& json, std::string name, AssetResolver* assets, std::vector<std::string>& problems);

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // The transitions that can leave `state`, in file order: its own and the any-state ones that
    // lead elsewhere. Indexed once when the controller is read, for the animators' frames.
    std::span<const AnimatorTransition* const> transitionsLeaving(int state) const {
        return {leaving_.data() + leavingStart_[size_t(state)],
                leaving_.data() + leavingStart_[size_t(state) + 1]};
    }
    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;

    // At most this many parameters: an animator keeps their values as bits.
    static constexpr size_t kMaxParameters = 64;
    // The identifier of a name (FNV-1a; stable across runs and builds), as Animator::stringToHash.
    static int hashName(std::string_view name);
    // Each parameter's name as hashName gives it, by parameter.
    const std::vector<int>& parameterHashes() const { return parameterHashes_; }
    // The most tracks one clip has.
    size_t maxTracks() const { return maxTracks_; }
    // Whether a transition leaving `state` waits for an exit time, so it must be looked at as the
    // clip plays and not only when a parameter or the state changes.
    bool waitsForExitTime(int state) const { return exitTimeStates_[size_t(state)] != 0; }

private:
    // The parts of fromJson that need the states and parameters read before them.
    void readDefaultState(const Json& json, std::vector<std::string>& problems);
    void readTransitions(const Json& json, std::vector<std::string>& problems);
    void indexTransitions();

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<const AnimatorTransition*> leaving_; // by state: leavingStart_[s] .. leavingStart_[s + 1]
    std::vector<uint32_t> leavingStart_;
    std::vector<int> parameterHashes_;
    std::vector<uint8_t> exitTimeStates_;
    size_t maxTracks_ = 0;
    int defaultState_ = 0;
};

} // namespace nf
