/*
 * Runs an animator controller's state machine on an object and writes the result to that object
 * and the objects below it. Once enabled, an animator joins the system's list, and the system
 * advances it in the Animation phase: transitions settle first, then clip time moves, the pose is
 * sampled, and the events just passed are called. Parameter values and their name hashes are
 * parallel arrays in the controller's parameter order, so reset must have sized them before a
 * transition is checked. State changes and resets bump a generation counter, which is how event
 * firing notices that a handler moved the animator elsewhere.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Animatable.h"
#include "engine/core/Destructions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace nf {

namespace {

// Turns linear progress between two keys into a blend weight. At t = 0.25, In gives 0.0625, Out
// 0.4375 and InOut 0.15625. Step stays at 0, so the earlier key holds until the next key's time is
// reached.
float eased(AnimationTrack::Ease ease, float t) {
    switch (ease) {
    case AnimationTrack::Ease::Linear:
        return t;
    case AnimationTrack::Ease::In:
        return t * t;
    case AnimationTrack::Ease::Out:
        return 1 - (1 - t) * (1 - t);
    case AnimationTrack::Ease::InOut:
        return t * t * (3 - 2 * t);
    case AnimationTrack::Ease::Step:
        return 0;
    }
    return t;
}

// Warns once per controller and name, so a creature setting a parameter every frame says it once.
void warnUnknown(const AnimatorController& controller, const char* what, int id, std::string_view name) {
    static std::set<std::pair<const AnimatorController*, int>> said;
    if (!said.insert({&controller, id}).second)
        return;
    if (name.empty())
        log::warning("animator controller ", controller.name(), " has no ", what, " with id ", id);
    else
        log::warning("animator controller ", controller.name(), " has no ", what, " \"", name, "\"");
}

} // namespace

// A copy takes the settings but not the playback state or the track bindings. Bindings point at
// objects below the source, so a copy that kept them would animate the wrong tree.
Animator::Animator(const Animator& other)
    : Cloneable<Animator>(other), controller_(other.controller_), unscaled_(other.unscaled_),
      speed_(other.speed_) {}

void Animator::describe(ComponentType& type) {
    // The controller's events must name methods that exist on this object; checked once the whole
    // tree is built, so components listed after the animator count.
    type.custom("controller", [](Component& c, const Json& v, FieldContext& ctx, std::string& error) {
        auto& animator = static_cast<Animator&>(c);
        if (!FieldCodec<std::shared_ptr<const AnimatorController>>::read(v, animator.controller_, ctx, error))
            return false;
        if (!animator.controller_)
            return true;
        Object* self = ctx.currentObject();
        // The deferred check holds its own reference, so the controller outlives the wait even if
        // the animator is given another one.
        std::shared_ptr<const AnimatorController> controller = animator.controller_;
        ctx.defer([self, controller](FieldContext& context, std::string& e) {
            if (!self)
                return true;
            for (const AnimationClip& clip : controller->clips()) {
                for (const AnimationEvent& ev : clip.events)
                    if (!context.registry().hasMethod(*self, ev.method)) {
                        e = "controller " + controller->name() + ", clip " + clip.name +
                            ": no component on \"" + self->name() + "\" has a method \"" + ev.method + "\"";
                        return false;
                    }
                // An empty target means the animator's own object, so only a path needs looking
                // up.
                for (const AnimationTrack& track : clip.tracks)
                    if (!track.target.empty() && !self->find(track.target)) {
                        e = "controller " + controller->name() + ", clip " + clip.name + ": no object at \"" +
                            track.target + "\" below \"" + self->name() + "\"";
                        return false;
                    }
            }
            return true;
        });
        return true;
    });
    type.field("unscaledTime", &Animator::unscaled_);
    type.field("speed", &Animator::speed_);
}

// The cast keeps the hash bits, so ids may be negative: the empty name gives -2128831035. An id's
// sign therefore says nothing about whether it is known.
int Animator::stringToHash(std::string_view name) {
    // FNV-1a; stable across runs and builds.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int(h);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    reset();
    // While disabled, only the reset happens; onEnable enters the default state later.
    if (controller_ && isActiveAndEnabled())
        enter(controller_->defaultState(), 0);
}

// Returns to "no state entered" with default parameter values and empty bindings. The generation
// is bumped even without a controller, so a handler that clears the controller also stops the
// event walk that called it.
void Animator::reset() {
    values_.clear();
    hashes_.clear();
    bound_.clear();
    boundHandles_.clear();
    clipFirstTrack_.clear();
    state_ = -1;
    time_ = 0;
    ++generation_;
    if (!controller_)
        return;
    for (const auto& p : controller_->parameters()) {
        values_.push_back(p.defaultValue);
        hashes_.push_back(stringToHash(p.name));
    }
    layOutTracks();
}

// Gives each track of each clip a slot in one flat array. Clips with 2, 0 and 3 tracks give first
// slots 0, 2, 2 and a final 5; track 1 of the third clip is slot 3. The extra last entry is the
// total, used to size both binding arrays.
void Animator::layOutTracks() {
    const auto& clips = controller_->clips();
    clipFirstTrack_.assign(1, 0);
    for (const AnimationClip& clip : clips)
        clipFirstTrack_.push_back(clipFirstTrack_.back() + uint32_t(clip.tracks.size()));
    bound_.assign(clipFirstTrack_.back(), Bound{});
    boundHandles_.assign(clipFirstTrack_.back(), BoundHandles{});
}

// Returns an index into values_, or -1 when the id is unknown. The first match wins if two names
// share a hash.
int Animator::parameterIndex(int id) const {
    for (size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == id)
            return int(i);
    return -1;
}

void Animator::setBool(int id, bool value, std::string_view nameForMessages) {
    if (!controller_)
        return;
    int i = parameterIndex(id);
    if (i < 0) {
        warnUnknown(*controller_, "parameter", id, nameForMessages);
        return;
    }
    values_[size_t(i)] = value;
}

bool Animator::getBool(int id) const {
    int i = parameterIndex(id);
    // An unknown id reads as false, without the warning that setBool gives.
    return i >= 0 && values_[size_t(i)];
}

void Animator::resetTrigger(int id) {
    int i = parameterIndex(id);
    if (i >= 0)
        values_[size_t(i)] = false;
}

void Animator::play(int stateId, float normalizedTime, std::string_view nameForMessages) {
    if (!controller_)
        return;
    // Loading the controller field assigns controller_ directly, so the parameter arrays may not
    // fit it yet. They must be rebuilt before the state is entered, because reset would clear that
    // state again.
    if (values_.size() != controller_->parameters().size())
        reset();
    for (size_t i = 0; i < controller_->states().size(); ++i)
        if (stringToHash(controller_->states()[i].name) == stateId) {
            // Playing the current state restarts it. A normalized time of 0.5 in a 1.2 second clip
            // starts at 0.6 seconds.
            enter(int(i), normalizedTime);
            return;
        }
    warnUnknown(*controller_, "state", stateId, nameForMessages);
}

std::string_view Animator::currentState() const {
    if (!controller_ || state_ < 0)
        return {};
    return controller_->states()[size_t(state_)].name;
}

// Not wrapped for looping clips: 1.25 seconds into a 0.5 second loop gives 2.5, so an exit time
// above 1 can wait for several passes. A state without a clip reports 0.
float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0)
        return 0;
    const AnimatorState& s = controller_->states()[size_t(state_)];
    if (s.clip < 0)
        return 0;
    return time_ / controller_->clips()[size_t(s.clip)].length;
}

void Animator::enter(int state, float normalizedTime) {
    state_ = state;
    time_ = 0;
    const AnimatorState& s = controller_->states()[size_t(state)];
    if (s.clip >= 0)
        time_ = normalizedTime * controller_->clips()[size_t(s.clip)].length;
    // Lets the next advance include events lying exactly at the start time, which its usual
    // comparison leaves out.
    justEntered_ = true;
    ++generation_;
    // Posing at once means the object doesn't show the old state's pose until the next advance.
    sample();
}

// Takes the first transition, in the controller's order, whose exit time has passed and whose
// conditions all match. One without conditions needs only its exit time, if it has one.
bool Animator::checkTransitions() {
    const auto& params = controller_->parameters();
    for (const AnimatorTransition* leaving : controller_->transitionsLeaving(state_)) {
        const AnimatorTransition& t = *leaving;
        if (t.exitTime && normalizedTime() < *t.exitTime)
            continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions)
            if (values_[size_t(c.parameter)] != c.value) {
                holds = false;
                break;
            }
        if (!holds)
            continue;
        // Triggers are used up only when the whole transition is taken, so one set early waits for
        // the other conditions. Clearing before entering keeps the next hop in the same frame from
        // using it again.
        for (const AnimatorCondition& c : t.conditions)
            if (params[size_t(c.parameter)].kind == AnimatorController::ParameterKind::Trigger)
                values_[size_t(c.parameter)] = false;
        enter(t.to, 0);
        return true;
    }
    return false;
}

void Animator::advance(float seconds) {
    if (!controller_)
        return;
    if (values_.size() != controller_->parameters().size())
        reset();
    if (state_ < 0)
        enter(controller_->defaultState(), 0);
    // A chain of transitions whose conditions all hold settles within one frame, but never loops.
    for (size_t hops = 0; hops < controller_->states().size() && checkTransitions(); ++hops) {
    }
    const AnimatorState& s = controller_->states()[size_t(state_)];
    // Read after transitions have settled, so a newly entered state receives this frame's full
    // step from its own start.
    const float from = time_;
    const bool inclusive = justEntered_;
    justEntered_ = false;
    const float step = seconds * s.speed * speed_;
    if (step > 0) {
        time_ += step;
        if (s.clip >= 0) {
            const AnimationClip& clip = controller_->clips()[size_t(s.clip)];
            // A non-looping clip stops exactly at its end: from 1.19 in a 1.2 second clip, a step
            // of 0.02 lands on 1.2, not 1.21. An end event fires then, and not again, since time
            // no longer grows. The max keeps time from moving backwards when play started beyond
            // the end.
            if (!clip.loop && time_ > clip.length)
                time_ = std::max(from, clip.length);
        }
    }
    // Sampling comes before events so that handlers see this frame's pose, and because a handler
    // may switch to another state.
    sample();
    // The inclusive case lets an event at the start fire even when the step is zero, as with a
    // speed of 0.
    if (s.clip >= 0 && (time_ > from || inclusive))
        fireEvents(from, time_, inclusive);
}

// Calls the events in the interval after from, up to and including to, so one on a frame boundary
// fires once. For a 0.5 second loop going from 0.45 to 0.55, the first pass fires an event at 0.5;
// the second starts at 0.5, sees the range -0.05 to 0.05, and fires an event at 0.
void Animator::fireEvents(float from, float to, bool inclusiveFrom) {
    const int clipIndex = controller_->states()[size_t(state_)].clip;
    const AnimationClip& clip = controller_->clips()[size_t(clipIndex)];
    if (clip.events.empty())
        return;
    // Hold the controller: an event may swap it.
    std::shared_ptr<const AnimatorController> keep = controller_;
    const uint64_t generation = generation_;
    Object& self = object();
    const ComponentRegistry& registry = ComponentRegistry::shared();
    const float length = clip.length;
    // Walk each pass through the clip the interval covers (several for a looping clip on a long frame).
    float cycleStart = clip.loop ? std::floor(from / length) * length : 0;
    // At most 64 passes are walked, which bounds the calls made after a very long frame; events in
    // later passes are dropped.
    for (int guard = 0; guard < 64; ++guard, cycleStart += length) {
        const float lo = from - cycleStart, hi = to - cycleStart;
        if (hi < 0 || (lo > length && clip.loop))
            break;
        for (const AnimationEvent& ev : clip.events) {
            const float at = ev.atEnd ? length : ev.time;
            // The start point counts only in the clip's first pass after entry; elsewhere the
            // comparison is strict, because the previous advance already covered that point.
            const bool after = inclusiveFrom && cycleStart == 0 ? at >= lo : at > lo;
            if (after && at <= hi) {
                registry.call(self, ev.method, ev.argument);
                // The event changed state or controller, or turned the animator off: stop here.
                if (generation_ != generation || !isActiveAndEnabled())
                    return;
            }
        }
        if (!clip.loop || to - cycleStart <= length)
            break;
    }
}

// Finds what a track drives and caches it, so the path search and component scan aren't repeated
// every frame. The raw pointers are used as they are while the global destruction count stands
// still.
Animator::Bound& Animator::bound(int clip, size_t track) {
    if (clipFirstTrack_.size() != controller_->clips().size() + 1)
        layOutTracks(); // the controller was set without a reset
    const size_t at = clipFirstTrack_[size_t(clip)] + track;
    Bound& b = bound_[at];
    if (b.object && b.checkedAt != detail::destructionCount) {
        // Something was destroyed since the last look: trust only what the handles still reach.
        const BoundHandles& h = boundHandles_[at];
        b.object = h.object.get();
        // The handle holds the plain component, so the interface pointer is derived again from it.
        // If only this component died, the object stays bound and the pointer becomes null.
        b.color = b.color ? componentCast<ColorAnimatable>(h.color.get()) : nullptr;
        b.sprite = b.sprite ? componentCast<SpriteAnimatable>(h.sprite.get()) : nullptr;
        b.checkedAt = detail::destructionCount;
    }
    if (b.object)
        return b;
    const AnimationTrack& t = controller_->clips()[size_t(clip)].tracks[track];
    BoundHandles& h = boundHandles_[at];
    b = Bound{};
    h = BoundHandles{};
    b.checkedAt = detail::destructionCount;
    Object* target = t.target.empty() ? &object() : object().find(t.target);
    // A missing target isn't remembered as missing, so the next sample searches again and finds an
    // object created in the meantime.
    if (!target)
        return b;
    b.object = target;
    h.object = Handle<Object>(target);
    // The first component offering each interface wins, and one component may serve as both.
    for (size_t i = 0; i < target->componentCount(); ++i) {
        Component& c = target->componentAt(i);
        if (!b.color)
            if (auto* animatable = componentCast<ColorAnimatable>(&c)) {
                b.color = animatable;
                h.color = Handle<Component>(&c);
            }
        if (!b.sprite)
            if (auto* animatable = componentCast<SpriteAnimatable>(&c)) {
                b.sprite = animatable;
                h.sprite = Handle<Component>(&c);
            }
    }
    return b;
}

void Animator::sample() {
    const AnimatorState& s = controller_->states()[size_t(state_)];
    if (s.clip < 0)
        return;
    const AnimationClip& clip = controller_->clips()[size_t(s.clip)];
    float t = time_;
    // Playback time keeps growing while looping, so it is wrapped only here: 1.3 seconds in a 0.5
    // second loop samples at 0.3.
    if (clip.loop)
        t = std::fmod(t, clip.length);
    t = std::clamp(t, 0.0f, clip.length);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        if (track.keys.empty())
            continue;
        Bound& b = bound(s.clip, i);
        Object* target = b.object;
        if (!target)
            continue;
        // The key pair around t; before the first key or after the last, that key holds.
        size_t k = 0;
        // Relies on keys sorted by time. Where several share a time, the last of them is used.
        while (k + 1 < track.keys.size() && track.keys[k + 1].time <= t)
            ++k;
        const AnimationTrack::Key& a = track.keys[k];
        const AnimationTrack::Key& z = k + 1 < track.keys.size() ? track.keys[k + 1] : a;
        float u = 0;
        // The weight stays 0 before the first key and after the last, and the time check avoids
        // dividing by zero. With scale 1 at 0 and 1.03 at 0.6, sampling InOut at 0.15 gives weight
        // 0.15625 and scale about 1.0047.
        if (&z != &a && z.time > a.time && t > a.time)
            u = eased(track.ease, std::clamp((t - a.time) / (z.time - a.time), 0.0f, 1.0f));
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = a.value[c] + (z.value[c] - a.value[c]) * u;
        Transform& tr = target->transform();
        switch (track.property) {
        case AnimationTrack::Property::Position: {
            Vec3 p = tr.localPosition();
            // A track with two components leaves the object's own z alone, so animating x and y
            // doesn't disturb depth.
            tr.setLocalPosition({v[0], v[1], track.components >= 3 ? v[2] : p.z});
            break;
        }
        case AnimationTrack::Property::Rotation:
            tr.setLocalRotation(v[0]);
            break;
        case AnimationTrack::Property::Scale: {
            Vec3 sc = tr.localScale();
            tr.setLocalScale({v[0], v[1], track.components >= 3 ? v[2] : sc.z});
            break;
        }
        case AnimationTrack::Property::Color:
            if (ColorAnimatable* c = b.color)
                c->setAnimatedColor({v[0], v[1], v[2], v[3]});
            break;
        case AnimationTrack::Property::Alpha:
            if (ColorAnimatable* c = b.color) {
                // Starts from the current colour so that only alpha changes, including after a
                // colour track earlier in the same clip.
                Color col = c->animatedColor();
                col.a = v[0];
                c->setAnimatedColor(col);
            }
            break;
        case AnimationTrack::Property::Sprite:
            // Sprites can't be blended, so the earlier key's sprite shows until the next key's
            // time.
            if (SpriteAnimatable* sp = b.sprite)
                sp->setAnimatedSprite(a.sprite);
            break;
        }
    }
}

void Animator::onEnable() {
    // A pooled object placed again starts from the default state with default parameters.
    reset();
    runtime().system<AnimatorSystem>().add(*this);
    if (controller_)
        enter(controller_->defaultState(), 0);
}

void Animator::onDisable() {
    // The lookup may find no system, in which case there is no list to leave.
    if (AnimatorSystem* system = runtime().findSystem<AnimatorSystem>())
        system->remove(*this);
}

// ---------------------------------------------------------------- system

AnimatorSystem::AnimatorSystem(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addPhaseHook(Phase::Animation, [this] { update(); });
}

AnimatorSystem::~AnimatorSystem() {
    // The hook captures this object, so it must not outlive it.
    runtime_.removePhaseHook(hook_);
}

void AnimatorSystem::add(Animator& animator) {
    // The slot is kept in the animator itself, so removal needs no search.
    list_.add(&animator, animator.systemSlot());
}

void AnimatorSystem::remove(Animator& animator) {
    list_.remove(animator.systemSlot());
}

void AnimatorSystem::update() {
    const Time& time = runtime_.time();
    // By index: events may enable or disable animators (new ones join at the end this frame).
    for (size_t i = 0; i < list_.size(); ++i)
        if (Animator* a = list_[i])
            a->advance(a->unscaledTime() ? time.unscaledDeltaTime() : time.deltaTime());
    // Done after the loop, because closing gaps while handlers run would shift entries under the
    // index. The callback gives access to each animator's stored slot so it can follow the move.
    list_.compact([](Animator& a) -> size_t& { return a.systemSlot(); });
}

} // namespace nf
