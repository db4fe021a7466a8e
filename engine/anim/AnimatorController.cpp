#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {

bool number(const Json& v, float& out) {
    if (!v.is_number())
        return false;
    out = v.get<float>();
    return std::isfinite(out);
}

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
            key.value[1] = key.value[0];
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
        track.components = std::max(track.components, int(v.size()));
        return true;
    }
    case P::Color: {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) {
            error = "expected [r, g, b] or [r, g, b, a]";
            return false;
        }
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
        if (!assets) {
            error = "no assets to resolve sprite \"" + v.get<std::string>() + "\" from";
            return false;
        }
        key.sprite = assets->sprite(v.get<std::string>(), error);
        return key.sprite != nullptr;
    }
    }
    return false;
}

} // namespace

int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return int(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name)
            return int(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& json, std::string name,
                                                                 AssetResolver* assets,
                                                                 std::vector<std::string>& problems) {
    const size_t before = problems.size();
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    if (!json.is_object()) {
        problems.push_back("a controller is a JSON object");
        return nullptr;
    }
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "parameters" && it.key() != "defaultState" && it.key() != "clips" &&
            it.key() != "states" && it.key() != "transitions")
            problems.push_back(it.key() + ": unknown key");

    // Parameters.
    if (auto p = json.find("parameters"); p != json.end()) {
        if (!p->is_object())
            problems.push_back("parameters: expected an object of names to \"bool\" or \"trigger\"");
        else
            for (auto it = p->begin(); it != p->end(); ++it) {
                Parameter param{it.key(), ParameterKind::Bool, false};
                const Json& kind = it.value();
                if (kind == "bool" || kind == false)
                    param.kind = ParameterKind::Bool;
                else if (kind == true)
                    param.defaultValue = true;
                else if (kind == "trigger")
                    param.kind = ParameterKind::Trigger;
                else {
                    problems.push_back("parameters." + it.key() +
                                       ": expected \"bool\", \"trigger\", true or false");
                    continue;
                }
                c->parameters_.push_back(std::move(param));
            }
    }

    // Clips.
    std::map<std::string, int, std::less<>> clipIndex;
    if (auto cl = json.find("clips"); cl != json.end()) {
        if (!cl->is_object())
            problems.push_back("clips: expected an object of clip names to clips");
        else
            for (auto it = cl->begin(); it != cl->end(); ++it) {
                const std::string where = "clips." + it.key();
                const Json& j = it.value();
                AnimationClip clip;
                clip.name = it.key();
                if (!j.is_object()) {
                    problems.push_back(where + ": expected an object");
                    continue;
                }
                for (auto k = j.begin(); k != j.end(); ++k)
                    if (k.key() != "length" && k.key() != "loop" && k.key() != "tracks" &&
                        k.key() != "events")
                        problems.push_back(where + "." + k.key() + ": unknown key");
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
                        for (size_t ti = 0; ti < t->size(); ++ti) {
                            const Json& tj = (*t)[ti];
                            const std::string tw = where + ".tracks[" + std::to_string(ti) + "]";
                            AnimationTrack track;
                            if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string()) {
                                problems.push_back(tw + ": expected an object with a \"property\"");
                                continue;
                            }
                            auto prop = propertyNamed(tj["property"].get<std::string>());
                            if (!prop) {
                                problems.push_back(tw + ".property: unknown property \"" +
                                                   tj["property"].get<std::string>() + "\"");
                                continue;
                            }
                            track.property = *prop;
                            if (track.property == AnimationTrack::Property::Sprite)
                                track.ease = AnimationTrack::Ease::Step;
                            if (tj.contains("target")) {
                                if (tj["target"].is_string())
                                    track.target = tj["target"].get<std::string>();
                                else
                                    problems.push_back(tw + ".target: expected an object path");
                            }
                            if (tj.contains("ease")) {
                                auto e = tj["ease"].is_string() ? easeNamed(tj["ease"].get<std::string>())
                                                                : std::nullopt;
                                if (e)
                                    track.ease = *e;
                                else
                                    problems.push_back(tw + ".ease: expected linear, in, out, inOut or step");
                            }
                            for (auto k = tj.begin(); k != tj.end(); ++k)
                                if (k.key() != "target" && k.key() != "property" && k.key() != "ease" &&
                                    k.key() != "keys")
                                    problems.push_back(tw + "." + k.key() + ": unknown key");
                            const Json& keys = tj.contains("keys") ? tj["keys"] : Json();
                            if (!keys.is_array() || keys.empty()) {
                                problems.push_back(tw + ".keys: expected a list of [time, value]");
                                continue;
                            }
                            float last = -1;
                            for (size_t ki = 0; ki < keys.size(); ++ki) {
                                const std::string kw = tw + ".keys[" + std::to_string(ki) + "]";
                                const Json& kj = keys[ki];
                                AnimationTrack::Key key;
                                std::string error;
                                if (!kj.is_array() || kj.size() != 2 || !number(kj[0], key.time) ||
                                    key.time < 0) {
                                    problems.push_back(kw +
                                                       ": expected [time, value] with a time of 0 or more");
                                    continue;
                                }
                                if (key.time < last) {
                                    problems.push_back(kw + ": keys must be in time order");
                                    continue;
                                }
                                last = key.time;
                                if (!readValue(kj[1], track, key, assets, error)) {
                                    problems.push_back(kw + ": " + error);
                                    continue;
                                }
                                track.keys.push_back(std::move(key));
                            }
                            clip.tracks.push_back(std::move(track));
                        }
                }
                if (auto e = j.find("events"); e != j.end()) {
                    if (!e->is_array())
                        problems.push_back(where + ".events: expected a list");
                    else
                        for (size_t ei = 0; ei < e->size(); ++ei) {
                            const Json& ej = (*e)[ei];
                            const std::string ew = where + ".events[" + std::to_string(ei) + "]";
                            AnimationEvent ev;
                            if (!ej.is_object() || !ej.contains("method") || !ej["method"].is_string()) {
                                problems.push_back(
                                    ew + ": expected {\"time\": seconds or \"end\", \"method\": name}");
                                continue;
                            }
                            ev.method = ej["method"].get<std::string>();
                            const Json t = ej.value("time", Json("end"));
                            if (t == "end")
                                ev.atEnd = true;
                            else if (!number(t, ev.time) || ev.time < 0) {
                                problems.push_back(ew + ".time: expected seconds or \"end\"");
                                continue;
                            }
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
                                    problems.push_back(ew +
                                                       ".argument: expected a number, a boolean or a string");
                            }
                            for (auto k = ej.begin(); k != ej.end(); ++k)
                                if (k.key() != "time" && k.key() != "method" && k.key() != "argument")
                                    problems.push_back(ew + "." + k.key() + ": unknown key");
                            clip.events.push_back(std::move(ev));
                        }
                    std::stable_sort(clip.events.begin(), clip.events.end(),
                                     [](const auto& a, const auto& b) {
                                         return (a.atEnd ? 1e30f : a.time) < (b.atEnd ? 1e30f : b.time);
                                     });
                }
                clipIndex[clip.name] = int(c->clips_.size());
                c->clips_.push_back(std::move(clip));
            }
    }

    // States.
    if (auto s = json.find("states"); s == json.end() || !s->is_object() || s->empty()) {
        problems.push_back("states: expected an object of at least one state");
    } else {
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
                    auto found = k.value().is_string() ? clipIndex.find(k.value().get<std::string>())
                                                       : clipIndex.end();
                    if (found == clipIndex.end())
                        problems.push_back(where + ".clip: no clip " + k.value().dump());
                    else
                        state.clip = found->second;
                } else if (k.key() == "speed") {
                    if (!number(k.value(), state.speed))
                        problems.push_back(where + ".speed: expected a number");
                } else {
                    problems.push_back(where + "." + k.key() + ": unknown key");
                }
            }
            c->states_.push_back(std::move(state));
        }
    }
    // nlohmann orders object keys by name; the default state is named, never implied by order.
    if (auto d = json.find("defaultState"); d != json.end()) {
        int found = d->is_string() ? c->findState(d->get<std::string>()) : -1;
        if (found < 0)
            problems.push_back("defaultState: no state " + d->dump());
        else
            c->defaultState_ = found;
    } else if (c->states_.size() > 1) {
        problems.push_back("defaultState: required when there is more than one state");
    }

    // Transitions.
    if (auto t = json.find("transitions"); t != json.end()) {
        if (!t->is_array())
            problems.push_back("transitions: expected a list");
        else
            for (size_t i = 0; i < t->size(); ++i) {
                const Json& j = (*t)[i];
                const std::string where = "transitions[" + std::to_string(i) + "]";
                AnimatorTransition tr;
                if (!j.is_object()) {
                    problems.push_back(where + ": expected an object");
                    continue;
                }
                bool ok = true;
                const Json from = j.value("from", Json("*"));
                if (from != "*") {
                    tr.from = from.is_string() ? c->findState(from.get<std::string>()) : -1;
                    if (tr.from < 0) {
                        problems.push_back(where + ".from: no state " + from.dump());
                        ok = false;
                    }
                }
                const Json to = j.value("to", Json());
                tr.to = to.is_string() ? c->findState(to.get<std::string>()) : -1;
                if (tr.to < 0) {
                    problems.push_back(where + ".to: no state " + to.dump());
                    ok = false;
                }
                if (auto w = j.find("when"); w != j.end()) {
                    if (!w->is_object()) {
                        problems.push_back(where +
                                           ".when: expected an object of parameter names to true or false");
                        ok = false;
                    } else
                        for (auto k = w->begin(); k != w->end(); ++k) {
                            int p = c->findParameter(k.key());
                            if (p < 0) {
                                problems.push_back(where + ".when." + k.key() + ": no such parameter");
                                ok = false;
                            } else if (!k.value().is_boolean()) {
                                problems.push_back(where + ".when." + k.key() + ": expected true or false");
                                ok = false;
                            } else if (c->parameters_[size_t(p)].kind == ParameterKind::Trigger &&
                                       !k.value().get<bool>()) {
                                problems.push_back(where + ".when." + k.key() +
                                                   ": a trigger condition is written true");
                                ok = false;
                            } else {
                                tr.conditions.push_back({p, k.value().get<bool>()});
                            }
                        }
                }
                if (auto e = j.find("exitTime"); e != j.end()) {
                    float v = 0;
                    if (!number(*e, v) || v < 0) {
                        problems.push_back(where + ".exitTime: expected a fraction of the clip of 0 or more");
                        ok = false;
                    } else {
                        tr.exitTime = v;
                    }
                }
                for (auto k = j.begin(); k != j.end(); ++k)
                    if (k.key() != "from" && k.key() != "to" && k.key() != "when" && k.key() != "exitTime") {
                        problems.push_back(where + "." + k.key() + ": unknown key");
                        ok = false;
                    }
                if (tr.conditions.empty() && !tr.exitTime && ok) {
                    // It would fire every frame and pin the animator in its target state.
                    problems.push_back(where + ": needs a condition or an exitTime");
                    ok = false;
                }
                if (ok)
                    c->transitions_.push_back(std::move(tr));
            }
    }
    if (problems.size() != before)
        return nullptr;
    return c;
}

} // namespace nf
