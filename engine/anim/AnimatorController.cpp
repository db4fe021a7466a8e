/*
 * Turns the JSON description of an animator controller into an immutable-index form: names of
 * clips, states and parameters are looked up once and stored as positions in vectors. Reading goes
 * from parameters and clips to states, then the default state and transitions, because each later
 * step looks names up in what the earlier ones stored. The readers share one list of problems and
 * carry on after a mistake, so a single load reports as many as it can. Items that cannot be used
 * are dropped on the way, and one new problem is enough for the load to give no controller. The
 * rest wraps clip times, hashes names and builds the per-state transition lists.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

namespace nf {

namespace {

// Gives false for anything that is not a JSON number or does not fit a finite float. `out` may
// already have been overwritten when the finite test fails, so callers must go by the result and
// not by `out`.
bool number(const Json& v, float& out) {
    if (!v.is_number())
        return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// Matching is exact and case-sensitive: "Position" gives none, which readTrack reports as an
// unknown property.
std::optional<AnimationTrack::Property> propertyNamed(const std::string& s) {
    using P = AnimationTrack::Property;
    if (s == "position")
        return P::Position;
    if (s == "rotation")
        return P::Rotation;
    if (s == "scale")
        return P::Scale;
    if (s == "color")
        return P::Color;
    if (s == "alpha")
        return P::Alpha;
    if (s == "sprite")
        return P::Sprite;
    return std::nullopt;
}

// None for an unknown word; readTrack then reports it and leaves the track's ease as it was.
std::optional<AnimationTrack::Ease> easeNamed(const std::string& s) {
    using E = AnimationTrack::Ease;
    if (s == "linear")
        return E::Linear;
    if (s == "in")
        return E::In;
    if (s == "out")
        return E::Out;
    if (s == "inOut")
        return E::InOut;
    if (s == "step")
        return E::Step;
    return std::nullopt;
}

// Reads one key value for a property; `components` says how many numbers it set.
bool readValue(const Json& v, AnimationTrack& track, AnimationTrack::Key& key, AssetResolver* assets,
               std::string& error) {
    using P = AnimationTrack::Property;
    // The property decides both the JSON shape that is accepted and how many entries of key.value
    // are filled, so track.property must be set before the first key is read.
    switch (track.property) {
    case P::Rotation:
    case P::Alpha:
        track.components = 1;
        if (!number(v, key.value[0])) {
            error = "expected a number";
            return false;
        }
        return true;
    case P::Scale:
        if (v.is_number()) {
            number(v, key.value[0]);
            // One number scales x and y alike: 2 is stored as x = 2, y = 2. An array falls through
            // to the position case, which takes two or three numbers.
            key.value[1] = key.value[0];
            // Taking the maximum means a two-number key cannot narrow a track in which another key
            // already set z.
            track.components = std::max(track.components, 2);
            return true;
        }
        [[fallthrough]];
    case P::Position: {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) {
            error = "expected [x, y] or [x, y, z]";
            return false;
        }
        for (size_t i = 0; i < v.size(); ++i)
            if (!number(v[i], key.value[i])) {
                error = "expected numbers";
                return false;
            }
        // The count belongs to the whole track, not to the key: keys [1, 2] and [1, 2, 3] give 3
        // components in whichever order they come.
        track.components = std::max(track.components, int(v.size()));
        return true;
    }
    case P::Color: {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) {
            error = "expected [r, g, b] or [r, g, b, a]";
            return false;
        }
        // Alpha is set before the loop, so [1, 0, 0] is opaque red while a fourth number replaces
        // the 1.
        key.value[3] = 1;
        for (size_t i = 0; i < v.size(); ++i)
            if (!number(v[i], key.value[i])) {
                error = "expected numbers";
                return false;
            }
        track.components = 4;
        return true;
    }
    case P::Sprite: {
        if (!v.is_string()) {
            error = "expected a sprite name";
            return false;
        }
        // Without a resolver a sprite track cannot load, while controllers that only tween numbers
        // do not need one.
        if (!assets) {
            error = "no assets to resolve sprite \"" + v.get<std::string>() + "\" from";
            return false;
        }
        // A null sprite counts as a failed key; `error` is handed to the resolver so that its
        // message can end up in the problem list.
        key.sprite = assets->sprite(v.get<std::string>(), error);
        return key.sprite != nullptr;
    }
    }
    return false;
}

using Problems = std::vector<std::string>;

// Keys of `object` that are not in `known`, one problem each ("clips.idle.lenght: unknown key").
// Returns whether there were none.
bool checkKeys(const Json& object, std::initializer_list<std::string_view> known, const std::string& where,
               Problems& problems) {
    // Callers make sure `object` is a JSON object first, as k.key() is only valid for objects. An
    // empty `where` means the top level and leaves out the dot: "clip: unknown key" rather than
    // ".clip: unknown key".
    bool ok = true;
    for (auto k = object.begin(); k != object.end(); ++k)
        if (std::find(known.begin(), known.end(), k.key()) == known.end()) {
            problems.push_back((where.empty() ? "" : where + ".") + k.key() + ": unknown key");
            ok = false;
        }
    return ok;
}

// Parameters are optional, so a missing section gives an empty list without a problem. A
// parameter's position in the result is its index from here on: conditions store it, and
// parameterHashes_ is laid out in the same order.
std::vector<AnimatorController::Parameter> readParameters(const Json& json, Problems& problems) {
    using Kind = AnimatorController::ParameterKind;
    std::vector<AnimatorController::Parameter> parameters;
    auto p = json.find("parameters");
    if (p == json.end())
        return parameters;
    if (!p->is_object()) {
        problems.push_back("parameters: expected an object of names to \"bool\" or \"trigger\"");
        return parameters;
    }
    for (auto it = p->begin(); it != p->end(); ++it) {
        AnimatorController::Parameter param{it.key(), Kind::Bool, false};
        const Json& kind = it.value();
        // Comparing JSON values of different types is simply unequal, so a number or an object
        // falls through to the problem below. "bool" and false both mean a bool that starts false;
        // true means a bool that starts true.
        if (kind == "bool" || kind == false)
            param.kind = Kind::Bool;
        else if (kind == true)
            param.defaultValue = true;
        else if (kind == "trigger")
            param.kind = Kind::Trigger;
        else {
            problems.push_back("parameters." + it.key() + ": expected \"bool\", \"trigger\", true or false");
            continue;
        }
        parameters.push_back(std::move(param));
    }
    return parameters;
}

// The keys of a track, in time order; a key with a problem is left out.
void readKeys(const Json& keys, const std::string& where, AnimationTrack& track, AssetResolver* assets,
              Problems& problems) {
    // Starts below the smallest valid time, 0, so the first well-formed key passes the order test.
    float last = -1;
    for (size_t ki = 0; ki < keys.size(); ++ki) {
        const std::string kw = where + ".keys[" + std::to_string(ki) + "]";
        const Json& kj = keys[ki];
        AnimationTrack::Key key;
        std::string error;
        // The order of the tests matters: the size is known before kj[0] is read, and number() has
        // set key.time before it is compared with 0.
        if (!kj.is_array() || kj.size() != 2 || !number(kj[0], key.time) || key.time < 0) {
            problems.push_back(kw + ": expected [time, value] with a time of 0 or more");
            continue;
        }
        // Only a strictly earlier time is refused. Times 0, 0.5, 0.5 are accepted, so two keys may
        // share a time; 0, 0.5, 0.2 loses its last key.
        if (key.time < last) {
            problems.push_back(kw + ": keys must be in time order");
            continue;
        }
        // Moved on before the value is read, so a key with a bad value still counts for the order
        // of those after it.
        last = key.time;
        if (!readValue(kj[1], track, key, assets, error)) {
            problems.push_back(kw + ": " + error);
            continue;
        }
        track.keys.push_back(std::move(key));
    }
}

// None when the track cannot be read at all (no property, an unknown one, no keys).
std::optional<AnimationTrack> readTrack(const Json& tj, const std::string& where, AssetResolver* assets,
                                        Problems& problems) {
    AnimationTrack track;
    // contains() comes before operator[] because on a const JSON object operator[] requires the
    // key to exist.
    if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string()) {
        problems.push_back(where + ": expected an object with a \"property\"");
        return std::nullopt;
    }
    auto prop = propertyNamed(tj["property"].get<std::string>());
    if (!prop) {
        problems.push_back(where + ".property: unknown property \"" + tj["property"].get<std::string>() +
                           "\"");
        return std::nullopt;
    }
    track.property = *prop;
    // Sprite frames have nothing in between to blend, so they step by default. This has to precede
    // the "ease" key, which would otherwise be overwritten.
    if (track.property == AnimationTrack::Property::Sprite)
        track.ease = AnimationTrack::Ease::Step;
    if (tj.contains("target")) {
        if (tj["target"].is_string())
            track.target = tj["target"].get<std::string>();
        else
            problems.push_back(where + ".target: expected an object path");
    }
    if (tj.contains("ease")) {
        auto e = tj["ease"].is_string() ? easeNamed(tj["ease"].get<std::string>()) : std::nullopt;
        if (e)
            track.ease = *e;
        else
            problems.push_back(where + ".ease: expected linear, in, out, inOut or step");
    }
    checkKeys(tj, {"target", "property", "ease", "keys"}, where, problems);
    // A missing "keys" becomes a null value, which fails the array test below and so shares its
    // message. The const reference keeps the temporary alive to the end of the function.
    const Json& keys = tj.contains("keys") ? tj["keys"] : Json();
    if (!keys.is_array() || keys.empty()) {
        problems.push_back(where + ".keys: expected a list of [time, value]");
        return std::nullopt;
    }
    // Keys may be dropped here, even all of them, but each drop records a problem and fromJson
    // then returns null. A track in a finished controller therefore has at least one key.
    readKeys(keys, where, track, assets, problems);
    return track;
}

// None when the event names no method or a bad time.
std::optional<AnimationEvent> readEvent(const Json& ej, const std::string& where, Problems& problems) {
    AnimationEvent ev;
    if (!ej.is_object() || !ej.contains("method") || !ej["method"].is_string()) {
        problems.push_back(where + ": expected {\"time\": seconds or \"end\", \"method\": name}");
        return std::nullopt;
    }
    ev.method = ej["method"].get<std::string>();
    // An event without a "time" fires at the end, the same as one that says "end".
    const Json t = ej.value("time", Json("end"));
    if (t == "end")
        ev.atEnd = true;
    else if (!number(t, ev.time) || ev.time < 0) {
        problems.push_back(where + ".time: expected seconds or \"end\"");
        return std::nullopt;
    }
    // The argument is optional. Integers are tested before numbers in general, since is_number()
    // is true for them too and 3 would otherwise become the float 3.0.
    if (auto a = ej.find("argument"); a != ej.end()) {
        if (a->is_boolean())
            ev.argument = a->get<bool>();
        else if (a->is_number_integer())
            ev.argument = a->get<int>();
        else if (a->is_number())
            ev.argument = a->get<float>();
        else if (a->is_string())
            ev.argument = a->get<std::string>();
        else
            problems.push_back(where + ".argument: expected a number, a boolean or a string");
    }
    checkKeys(ej, {"time", "method", "argument"}, where, problems);
    return ev;
}

// The events of a clip, by time with the end events last.
void readEvents(const Json& events, const std::string& where, AnimationClip& clip, Problems& problems) {
    if (!events.is_array())
        problems.push_back(where + ".events: expected a list");
    else
        for (size_t ei = 0; ei < events.size(); ++ei)
            if (auto ev = readEvent(events[ei], where + ".events[" + std::to_string(ei) + "]", problems))
                clip.events.push_back(std::move(*ev));
    // End events compare as 1e30 seconds: times 0.5, "end", 0.2 become 0.2, 0.5, "end". The sort
    // is stable, so events with equal times, and several end events, keep the order they were
    // written in.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const auto& a, const auto& b) {
        return (a.atEnd ? 1e30f : a.time) < (b.atEnd ? 1e30f : b.time);
    });
}

// None when the clip is not an object.
std::optional<AnimationClip> readClip(const std::string& name, const Json& j, AssetResolver* assets,
                                      Problems& problems) {
    // The path put in front of this clip's problems, as in "clips.idle.length"; the nested readers
    // extend it with their own part.
    const std::string where = "clips." + name;
    AnimationClip clip;
    clip.name = name;
    if (!j.is_object()) {
        problems.push_back(where + ": expected an object");
        return std::nullopt;
    }
    checkKeys(j, {"length", "loop", "tracks", "events"}, where, problems);
    // The length is optional and keeps the clip's default when absent. Zero and negative lengths
    // are refused because sampleTime divides by the length.
    if (j.contains("length") && (!number(j["length"], clip.length) || clip.length <= 0))
        problems.push_back(where + ".length: expected a positive number of seconds");
    if (j.contains("loop")) {
        if (j["loop"].is_boolean())
            clip.loop = j["loop"].get<bool>();
        else
            problems.push_back(where + ".loop: expected true or false");
    }
    if (auto t = j.find("tracks"); t != j.end()) {
        if (!t->is_array())
            problems.push_back(where + ".tracks: expected a list");
        else
            for (size_t ti = 0; ti < t->size(); ++ti)
                if (auto track =
                        readTrack((*t)[ti], where + ".tracks[" + std::to_string(ti) + "]", assets, problems))
                    clip.tracks.push_back(std::move(*track));
    }
    if (auto e = j.find("events"); e != j.end())
        readEvents(*e, where, clip, problems);
    return clip;
}

// Clips are optional too. A clip's position in the result is what states keep as their clip index,
// so the vector must not be reordered once readStates has run.
std::vector<AnimationClip> readClips(const Json& json, AssetResolver* assets, Problems& problems) {
    std::vector<AnimationClip> clips;
    auto cl = json.find("clips");
    if (cl == json.end())
        return clips;
    if (!cl->is_object()) {
        problems.push_back("clips: expected an object of clip names to clips");
        return clips;
    }
    for (auto it = cl->begin(); it != cl->end(); ++it)
        if (auto clip = readClip(it.key(), it.value(), assets, problems))
            clips.push_back(std::move(*clip));
    return clips;
}

// -1 both for a name that no clip has and for a value that is not a string, so the caller needs
// just one test.
int findClip(const std::vector<AnimationClip>& clips, const Json& name) {
    if (name.is_string())
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == name.get<std::string>())
                return int(i);
    return -1;
}

// Unlike parameters and clips, states are required: a missing or empty section is a problem. Clips
// have to be read already, as "clip" names are resolved to indices here.
std::vector<AnimatorState> readStates(const Json& json, const std::vector<AnimationClip>& clips,
                                      Problems& problems) {
    std::vector<AnimatorState> states;
    auto s = json.find("states");
    if (s == json.end() || !s->is_object() || s->empty()) {
        problems.push_back("states: expected an object of at least one state");
        return states;
    }
    for (auto it = s->begin(); it != s->end(); ++it) {
        const std::string where = "states." + it.key();
        AnimatorState state;
        state.name = it.key();
        const Json& j = it.value();
        if (!j.is_object()) {
            problems.push_back(where + ": expected an object");
            continue;
        }
        for (auto k = j.begin(); k != j.end(); ++k) {
            if (k.key() == "clip") {
                // Looked up only when the key is there, so a state may leave "clip" out without a
                // problem.
                state.clip = findClip(clips, k.value());
                if (state.clip < 0)
                    problems.push_back(where + ".clip: no clip " + k.value().dump());
            } else if (k.key() == "speed") {
                // Any finite number is accepted, zero and negative speeds included.
                if (!number(k.value(), state.speed))
                    problems.push_back(where + ".speed: expected a number");
            } else {
                problems.push_back(where + "." + k.key() + ": unknown key");
            }
        }
        // Kept even when one of its keys was wrong, so that transitions and defaultState naming
        // this state do not add misleading "no state" problems.
        states.push_back(std::move(state));
    }
    return states;
}

// The conditions of a transition's "when"; false when any is wrong.
bool readConditions(const Json& when, const std::string& where, const AnimatorController& c,
                    AnimatorTransition& tr, Problems& problems) {
    // The controller's parameters must be read by now, because names are resolved to indices
    // through findParameter. An empty object is accepted and adds no condition; readTransition
    // then insists on an exitTime.
    if (!when.is_object()) {
        problems.push_back(where + ".when: expected an object of parameter names to true or false");
        return false;
    }
    bool ok = true;
    for (auto k = when.begin(); k != when.end(); ++k) {
        int p = c.findParameter(k.key());
        if (p < 0) {
            problems.push_back(where + ".when." + k.key() + ": no such parameter");
            ok = false;
        } else if (!k.value().is_boolean()) {
            problems.push_back(where + ".when." + k.key() + ": expected true or false");
            // Triggers can only be waited for: {"jump": false} is refused for a trigger but fine
            // for a bool.
            ok = false;
        } else if (c.parameters()[size_t(p)].kind == AnimatorController::ParameterKind::Trigger &&
                   !k.value().get<bool>()) {
            problems.push_back(where + ".when." + k.key() + ": a trigger condition is written true");
            ok = false;
        } else {
            // Holds the parameter's index and the value it must have, so checking a condition
            // needs no name.
            tr.conditions.push_back({p, k.value().get<bool>()});
        }
    }
    return ok;
}

// None when anything about the transition is wrong: a half-read transition would fire wrongly.
std::optional<AnimatorTransition> readTransition(const Json& j, const std::string& where,
                                                 const AnimatorController& c, Problems& problems) {
    AnimatorTransition tr;
    if (!j.is_object()) {
        problems.push_back(where + ": expected an object");
        return std::nullopt;
    }
    bool ok = true;
    // Leaving "from" out means the same as "*", any state; tr.from then stays as constructed.
    const Json from = j.value("from", Json("*"));
    if (from != "*") {
        // A failed lookup gives -1, which indexTransitions would take for "any state". Clearing
        // `ok` below keeps a misspelt name from turning into a transition out of everywhere.
        tr.from = from.is_string() ? c.findState(from.get<std::string>()) : -1;
        if (tr.from < 0) {
            problems.push_back(where + ".from: no state " + from.dump());
            ok = false;
        }
    }
    // A missing "to" becomes null, fails the lookup and is reported as "no state null".
    const Json to = j.value("to", Json());
    tr.to = to.is_string() ? c.findState(to.get<std::string>()) : -1;
    if (tr.to < 0) {
        problems.push_back(where + ".to: no state " + to.dump());
        ok = false;
    }
    // The call stands before `&& ok` so that it still runs, and reports its problems, when
    // something earlier was already wrong. The key check further down is written this way for the
    // same reason.
    if (auto w = j.find("when"); w != j.end())
        ok = readConditions(*w, where, c, tr, problems) && ok;
    if (auto e = j.find("exitTime"); e != j.end()) {
        float v = 0;
        // Counted in clip lengths, with no upper limit: 0.5 is halfway through and 2.5 is accepted
        // as well.
        if (!number(*e, v) || v < 0) {
            problems.push_back(where + ".exitTime: expected a fraction of the clip of 0 or more");
            ok = false;
        } else {
            tr.exitTime = v;
        }
    }
    ok = checkKeys(j, {"from", "to", "when", "exitTime"}, where, problems) && ok;
    // Testing `ok` as well avoids a second, misleading problem when a condition is missing only
    // because it could not be read.
    if (tr.conditions.empty() && !tr.exitTime && ok) {
        // It would fire every frame and pin the animator in its target state.
        problems.push_back(where + ": needs a condition or an exitTime");
        ok = false;
    }
    return ok ? std::optional<AnimatorTransition>(std::move(tr)) : std::nullopt;
}

} // namespace

// Gives the index that transitions and defaultState_ store, or -1 when there is no such state. It
// is a linear search comparing strings, used here while loading.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return int(i);
    return -1;
}

// Same contract as findState: the index into parameters_, or -1.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name)
            return int(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& json, std::string name,
                                                                 AssetResolver* assets,
                                                                 std::vector<std::string>& problems) {
    // The caller's list may already hold problems from elsewhere; only those added after this
    // point decide whether the load succeeded.
    const size_t before = problems.size();
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    if (!json.is_object()) {
        problems.push_back("a controller is a JSON object");
        return nullptr;
    }
    checkKeys(json, {"parameters", "defaultState", "clips", "states", "transitions"}, "", problems);
    c->parameters_ = readParameters(json, problems);
    // The animator keeps its parameters as bits of one 64-bit value, so their number has to be
    // bounded.
    if (c->parameters_.size() > kMaxParameters)
        problems.push_back("parameters: at most " + std::to_string(kMaxParameters) + ", not " +
                           std::to_string(c->parameters_.size()));
    c->clips_ = readClips(json, assets, problems);
    c->states_ = readStates(json, c->clips_, problems);
    c->readDefaultState(json, problems);
    c->readTransitions(json, problems);
    // All or nothing: the readers may have dropped keys, tracks or transitions, so a controller
    // with any new problem is thrown away instead of being returned incomplete.
    if (problems.size() != before)
        return nullptr;
    // Must come last, once states_ and transitions_ are complete: it keeps pointers into
    // transitions_, which a later push_back could leave dangling.
    c->indexTransitions();
    return c;
}

// Maps a running time to a place within the clip. A looping clip of length 2 at time 5 gives 1,
// and at exactly 2 gives 0; one that does not loop holds at 2 for both.
float AnimationClip::sampleTime(float time) const {
    float t = time;
    // A time already inside the clip skips the division, which is the usual case in the first
    // turn.
    if (loop && !(t >= 0 && t < length)) {
        // 4194304 is 2^22, the number of turns below which the reasoning that follows holds.
        // Longer and negative times go to fmod instead.
        if (t >= length && length > 0 && t < length * 4194304.0f) {
            // fmod(t, L) is exactly t - n L with n the whole part of t / L. Below 2^22 turns both
            // are exact in double: t - n L is a multiple of L's last bit, so t / L lies at least
            // 2^-24 from a whole number, far beyond the quotient's rounding, and n L and the
            // difference need fewer than 53 bits.
            const double l = length;
            // For t = 5 and l = 2: 5 / 2 = 2.5, whole part 2, and 5 - 2 * 2 = 1.
            const double r = double(t) - std::floor(double(t) / l) * l;
            t = float(r);
        } else {
            t = std::fmod(t, length);
        }
    }
    // Ends the time of a clip that does not loop at its length. It also brings negative times to
    // 0, as fmod keeps the sign of its first argument.
    return std::clamp(t, 0.0f, length);
}

// The 32-bit FNV-1a hash: xor in a byte, then multiply, with unsigned arithmetic that wraps by
// definition. Equal names give equal ids everywhere, which is what lets Animator::stringToHash ids
// match parameterHashes_. Different names can in principle collide, and ids can be negative, so a
// negative id does not mean "none".
int AnimatorController::hashName(std::string_view name) {
    uint32_t h = 2166136261u;
    // Unsigned, so that bytes of 0x80 and above, as in UTF-8 names, give the same hash whether or
    // not plain char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int(h);
}

// Lays the transitions out per state in one flat list: those leaving state s are
// leaving_[leavingStart_[s]] up to, not including, leavingStart_[s + 1]. With two states and the
// transitions A: 0 to 1, B: any to 0, C: any to 1, leaving_ is A, C, B and leavingStart_ is 0, 2,
// 3. Within a state the written order is kept.
void AnimatorController::indexTransitions() {
    leaving_.clear();
    leavingStart_.assign(1, 0);
    exitTimeStates_.assign(states_.size(), 0);
    for (int state = 0; state < int(states_.size()); ++state) {
        for (const AnimatorTransition& t : transitions_)
            // An any-state transition does not restart the state it leads to.
            if (t.from == state || (t.from < 0 && t.to != state)) {
                // A transition from any state appears once for each state it can leave. One that
                // names its own state as both "from" and "to" is kept, so a deliberate restart
                // stays possible.
                leaving_.push_back(&t);
                if (t.exitTime)
                    exitTimeStates_[size_t(state)] = 1;
            }
        // Closes this state's range, also when it is empty, so leavingStart_ ends up with one
        // entry more than there are states.
        leavingStart_.push_back(uint32_t(leaving_.size()));
    }
    // Same order as parameters_, so a position found in one is valid in the other.
    parameterHashes_.clear();
    for (const Parameter& p : parameters_)
        parameterHashes_.push_back(hashName(p.name));
    // The largest number of tracks in any one clip, 0 without clips.
    maxTracks_ = 0;
    for (const AnimationClip& clip : clips_)
        maxTracks_ = std::max(maxTracks_, clip.tracks.size());
}

// Needs states_ to be filled. With a single state the key may be left out and defaultState_ keeps
// its initial value; with none, readStates has already reported the problem, so nothing is added
// here.
void AnimatorController::readDefaultState(const Json& json, std::vector<std::string>& problems) {
    // nlohmann orders object keys by name; the default state is named, never implied by order.
    if (auto d = json.find("defaultState"); d != json.end()) {
        int found = d->is_string() ? findState(d->get<std::string>()) : -1;
        if (found < 0)
            problems.push_back("defaultState: no state " + d->dump());
        else
            defaultState_ = found;
    } else if (states_.size() > 1) {
        problems.push_back("defaultState: required when there is more than one state");
    }
}

// Transitions are optional. They resolve names through findState and findParameter on this
// controller, so both lists have to be complete before this runs.
void AnimatorController::readTransitions(const Json& json, std::vector<std::string>& problems) {
    auto t = json.find("transitions");
    if (t == json.end())
        return;
    if (!t->is_array()) {
        problems.push_back("transitions: expected a list");
        return;
    }
    for (size_t i = 0; i < t->size(); ++i)
        if (auto tr = readTransition((*t)[i], "transitions[" + std::to_string(i) + "]", *this, problems))
            transitions_.push_back(std::move(*tr));
}

} // namespace nf
