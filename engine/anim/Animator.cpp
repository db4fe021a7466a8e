#include "engine/anim/Animator.h"

#include "engine/core/Animatable.h"
#include "engine/core/Destructions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <bit>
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

// Writes one track at clip time `t` unless it holds the value it wrote last (see Animator.h).
inline void writeTrack(const AnimationTrack& track, AnimatorTarget& target, float t) {
    // The key pair around t; before the first key or after the last, that key holds. Keys are in
    // time order, so the look starts where the last one ended unless time went back past it.
    const AnimationTrack::Key* keys = track.keys.data();
    const size_t n = track.keys.size();
    size_t k = target.key;
    if (k >= n || !(keys[k].time <= t))
        k = 0;
    while (k + 1 < n && keys[k + 1].time <= t)
        ++k;
    target.key = uint32_t(k);
    const AnimationTrack::Key& a = keys[k];
    const AnimationTrack::Key& z = k + 1 < n ? keys[k + 1] : a;
    float u = 0;
    if (&z != &a && z.time > a.time && t > a.time)
        u = eased(track.ease, std::clamp((t - a.time) / (z.time - a.time), 0.0f, 1.0f));
    // With u at 0 (or a sprite, which steps) the value is the key's own: written once while it holds.
    const bool holds = u == 0 || track.property == AnimationTrack::Property::Sprite;
    if (holds && target.heldKey == int(k))
        return;
    target.heldKey = holds ? int(k) : -1;
    float v[4];
    for (int c = 0; c < 4; ++c)
        v[c] = a.value[c] + (z.value[c] - a.value[c]) * u;
    Transform& tr = *target.transform;
    switch (track.property) {
    case AnimationTrack::Property::Position: {
        Vec3 p = tr.localPosition();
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
        if (ColorAnimatable* c = target.color)
            c->setAnimatedColor({v[0], v[1], v[2], v[3]});
        break;
    case AnimationTrack::Property::Alpha:
        if (ColorAnimatable* c = target.color) {
            Color col = c->animatedColor();
            col.a = v[0];
            c->setAnimatedColor(col);
        }
        break;
    case AnimationTrack::Property::Sprite:
        if (SpriteAnimatable* sp = target.sprite)
            sp->setAnimatedSprite(a.sprite);
        break;
    }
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
        if (animator.system_)
            animator.reset(); // its frames read the controller through its playback
        if (!animator.controller_)
            return true;
        Object* self = ctx.currentObject();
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

AnimatorPlayback& Animator::playback() {
    return system_ ? system_->playbacks_[slot_.value] : own_;
}

const AnimatorPlayback& Animator::playback() const {
    return system_ ? system_->playbacks_[slot_.value] : own_;
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    reset();
    // While disabled, only the reset happens; onEnable enters the default state later.
    if (controller_ && isActiveAndEnabled())
        enter(controller_->defaultState(), 0);
}

void Animator::setSpeed(float speed) {
    if (speed == speed_)
        return;
    speed_ = speed;
    playback().speed = speed;
    inputChanged();
}

void Animator::reset() {
    values_ = 0;
    valuesFor_ = controller_.get();
    bound_.clear();
    boundHandles_.clear();
    clipFirstTrack_.clear();
    AnimatorPlayback& p = playback();
    p.controller = controller_.get();
    p.clip = nullptr;
    p.clipIndex = -1;
    p.state = -1;
    p.time = 0;
    ++generation_;
    if (controller_) {
        const auto& params = controller_->parameters();
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].defaultValue)
                values_ |= uint64_t(1) << i;
        layOutTracks();
    }
    if (system_)
        system_->bindTargets(slot_.value);
    inputChanged();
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

int Animator::parameterIndex(int id) const {
    if (!controller_)
        return -1;
    const std::vector<int>& hashes = controller_->parameterHashes();
    for (size_t i = 0; i < hashes.size(); ++i)
        if (hashes[i] == id)
            return int(i);
    return -1;
}

void Animator::inputChanged() {
    playback().transitionsDue = true;
    if (system_)
        system_->wake(slot_.value);
}

void Animator::setBool(int id, bool value, std::string_view nameForMessages) {
    if (!controller_)
        return;
    int i = parameterIndex(id);
    if (i < 0) {
        warnUnknown(*controller_, "parameter", id, nameForMessages);
        return;
    }
    const uint64_t bit = uint64_t(1) << i;
    if (bool(values_ & bit) == value)
        return;
    values_ ^= bit;
    inputChanged();
}

bool Animator::getBool(int id) const {
    int i = parameterIndex(id);
    return i >= 0 && (values_ >> i) & 1u;
}

void Animator::resetTrigger(int id) {
    int i = parameterIndex(id);
    if (i >= 0 && (values_ >> i) & 1u) {
        values_ &= ~(uint64_t(1) << i);
        inputChanged();
    }
}

void Animator::play(int stateId, float normalizedTime, std::string_view nameForMessages) {
    if (!controller_)
        return;
    if (valuesFor_ != controller_.get())
        reset();
    for (size_t i = 0; i < controller_->states().size(); ++i)
        if (stringToHash(controller_->states()[i].name) == stateId) {
            enter(int(i), normalizedTime);
            return;
        }
    warnUnknown(*controller_, "state", stateId, nameForMessages);
}

std::string_view Animator::currentState() const {
    const AnimatorPlayback& p = playback();
    if (!controller_ || p.state < 0)
        return {};
    return controller_->states()[size_t(p.state)].name;
}

float Animator::normalizedTime() const {
    const AnimatorPlayback& p = playback();
    if (!controller_ || p.state < 0)
        return 0;
    const AnimatorState& s = controller_->states()[size_t(p.state)];
    if (s.clip < 0)
        return 0;
    return p.time / controller_->clips()[size_t(s.clip)].length;
}

void Animator::enter(int state, float normalizedTime) {
    AnimatorPlayback& p = playback();
    const AnimatorState& s = controller_->states()[size_t(state)];
    p.state = state;
    p.time = 0;
    p.clipIndex = s.clip;
    p.clip = s.clip >= 0 ? &controller_->clips()[size_t(s.clip)] : nullptr;
    if (p.clip)
        p.time = normalizedTime * p.clip->length;
    p.justEntered = true;
    ++generation_;
    inputChanged();
    if (system_) {
        system_->bindTargets(slot_.value);
        system_->sample(slot_.value);
        return;
    }
    // Not enabled: written straight through, nothing held.
    if (!p.clip)
        return;
    const float t = p.clip->sampleTime(p.time);
    for (size_t i = 0; i < p.clip->tracks.size(); ++i)
        if (!p.clip->tracks[i].keys.empty())
            if (AnimatorTarget target = targetOf(p.clipIndex, i); target.transform)
                writeTrack(p.clip->tracks[i], target, t);
}

bool Animator::checkTransitions() {
    const auto& params = controller_->parameters();
    for (const AnimatorTransition* leaving : controller_->transitionsLeaving(playback().state)) {
        const AnimatorTransition& t = *leaving;
        if (t.exitTime && normalizedTime() < *t.exitTime)
            continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions)
            if (bool((values_ >> c.parameter) & 1u) != c.value) {
                holds = false;
                break;
            }
        if (!holds)
            continue;
        for (const AnimatorCondition& c : t.conditions)
            if (params[size_t(c.parameter)].kind == AnimatorController::ParameterKind::Trigger)
                values_ &= ~(uint64_t(1) << c.parameter);
        enter(t.to, 0);
        return true;
    }
    return false;
}

void Animator::fireEvents(float from, float to, bool inclusiveFrom) {
    const int clipIndex = controller_->states()[size_t(playback().state)].clip;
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
    for (int guard = 0; guard < 64; ++guard, cycleStart += length) {
        const float lo = from - cycleStart, hi = to - cycleStart;
        if (hi < 0 || (lo > length && clip.loop))
            break;
        for (const AnimationEvent& ev : clip.events) {
            const float at = ev.atEnd ? length : ev.time;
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

AnimatorTarget Animator::targetOf(int clip, size_t track) {
    const Bound& b = bound(clip, track);
    AnimatorTarget target;
    if (b.object) {
        target.transform = &b.object->transform();
        target.color = b.color;
        target.sprite = b.sprite;
    }
    return target;
}

void Animator::onEnable() {
    // A pooled object placed again starts from the default state with default parameters.
    runtime().system<AnimatorSystem>().add(*this);
    reset();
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
    if (animator.system_)
        return;
    const size_t slot = playbacks_.size();
    AnimatorPlayback p = animator.own_;
    p.animator = &animator;
    p.speed = animator.speed_;
    p.unscaled = animator.unscaled_;
    p.firstTarget = uint32_t(targets_.size());
    p.targetRoom = 0;
    playbacks_.push_back(p);
    awake_.resize((playbacks_.size() + 63) / 64, 0);
    animator.system_ = this;
    animator.slot_.value = slot;
    ++live_;
    bindTargets(slot);
    wake(slot);
}

void AnimatorSystem::remove(Animator& animator) {
    if (animator.system_ != this)
        return;
    const size_t slot = animator.slot_.value;
    // The animator keeps its playback for what is asked of it while it is off.
    animator.own_ = playbacks_[slot];
    animator.own_.animator = nullptr;
    playbacks_[slot] = AnimatorPlayback{};
    awake_[slot / 64] &= ~(uint64_t(1) << (slot % 64));
    animator.system_ = nullptr;
    animator.slot_.value = ListSlot::none;
    --live_;
    ++holes_;
}

void AnimatorSystem::wake(size_t slot) {
    awake_[slot / 64] |= uint64_t(1) << (slot % 64);
}

size_t AnimatorSystem::awakeCount() const {
    size_t n = 0;
    for (uint64_t w : awake_)
        n += size_t(std::popcount(w));
    return n;
}

void AnimatorSystem::bindTargets(size_t slot) {
    AnimatorPlayback& p = playbacks_[slot];
    const size_t room = p.controller ? p.controller->maxTracks() : 0;
    if (p.targetRoom < room) {
        // Room for the controller's largest clip, at the end; the old room is reclaimed when the
        // lists are packed.
        p.firstTarget = uint32_t(targets_.size());
        p.targetRoom = uint32_t(room);
        targets_.resize(targets_.size() + room);
    }
    AnimatorTarget* targets = targets_.data() + p.firstTarget;
    const size_t tracks = p.clip ? p.clip->tracks.size() : 0;
    for (size_t i = 0; i < tracks; ++i)
        targets[i] = p.clip->tracks[i].keys.empty() ? AnimatorTarget{} : p.animator->targetOf(p.clipIndex, i);
}

void AnimatorSystem::sample(size_t slot) {
    AnimatorPlayback& p = playbacks_[slot];
    if (!p.clip)
        return;
    const AnimationClip& clip = *p.clip;
    const float t = clip.sampleTime(p.time);
    AnimatorTarget* targets = targets_.data() + p.firstTarget;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        if (track.keys.empty())
            continue;
        AnimatorTarget& target = targets[i];
        if (!target.transform) {
            target = p.animator->targetOf(p.clipIndex, i); // its object may have come since
            if (!target.transform)
                continue;
        }
        writeTrack(track, target, t);
    }
}

bool AnimatorSystem::advance(size_t slot, float seconds) {
    // What a frame reads of the animator itself sits in its playback; the animator is visited for
    // its transitions and events only.
    if (!playbacks_[slot].controller)
        return true;
    const AnimatorController& controller = *playbacks_[slot].controller;
    Animator& a = *playbacks_[slot].animator;
    if (playbacks_[slot].state < 0)
        a.enter(controller.defaultState(), 0);
    // A chain of transitions whose conditions all hold settles within one frame, but never loops.
    // They are looked at only when what their conditions read may have changed.
    if (playbacks_[slot].transitionsDue || controller.waitsForExitTime(playbacks_[slot].state)) {
        playbacks_[slot].transitionsDue = false;
        for (size_t hops = 0; hops < controller.states().size() && a.checkTransitions(); ++hops) {
        }
    }
    AnimatorPlayback& p = playbacks_[slot];
    const AnimatorState& s = controller.states()[size_t(p.state)];
    const float from = p.time;
    const bool inclusive = p.justEntered;
    p.justEntered = false;
    const float step = seconds * s.speed * p.speed;
    if (step > 0) {
        p.time += step;
        if (p.clip && !p.clip->loop && p.time > p.clip->length)
            p.time = std::max(from, p.clip->length);
    }
    sample(slot);
    const AnimationClip* clip = p.clip;
    const float to = p.time;
    if (clip && !clip->events.empty() && (to > from || inclusive))
        a.fireEvents(from, to, inclusive); // may add animators: p is not used after this
    return to == from;
}

bool AnimatorSystem::resting(size_t slot) const {
    // Its frames would change nothing: the clip has ended, or stands still, or there is none; the
    // transitions were looked at with what their conditions read now; every target was found.
    const AnimatorPlayback& p = playbacks_[slot];
    if (!p.controller || p.state < 0)
        return !p.controller;
    if (p.justEntered || p.transitionsDue)
        return false;
    if (!p.clip)
        return true;
    const AnimatorState& s = p.controller->states()[size_t(p.state)];
    if (!(s.speed * p.speed <= 0 || (!p.clip->loop && p.time >= p.clip->length)))
        return false;
    const AnimatorTarget* targets = targets_.data() + p.firstTarget;
    for (size_t i = 0; i < p.clip->tracks.size(); ++i)
        if (!p.clip->tracks[i].keys.empty() && !targets[i].transform)
            return false;
    return true;
}

void AnimatorSystem::revalidate() {
    // Something was destroyed: each playback's targets are looked up again through the handles
    // that vouch for them; one whose target went or came back wakes and writes afresh.
    for (size_t slot = 0; slot < playbacks_.size(); ++slot) {
        AnimatorPlayback& p = playbacks_[slot];
        if (!p.animator || !p.clip)
            continue;
        AnimatorTarget* targets = targets_.data() + p.firstTarget;
        for (size_t i = 0; i < p.clip->tracks.size(); ++i) {
            if (p.clip->tracks[i].keys.empty())
                continue;
            const AnimatorTarget now = p.animator->targetOf(p.clipIndex, i);
            AnimatorTarget& target = targets[i];
            if (now.transform != target.transform || now.color != target.color ||
                now.sprite != target.sprite) {
                target = now;
                wake(slot);
            }
        }
    }
}

void AnimatorSystem::compact() {
    std::vector<AnimatorTarget> targets;
    targets.reserve(targets_.size());
    std::vector<uint64_t> awake((live_ + 63) / 64, 0);
    size_t out = 0;
    for (size_t i = 0; i < playbacks_.size(); ++i) {
        AnimatorPlayback p = playbacks_[i];
        if (!p.animator)
            continue;
        const uint32_t first = uint32_t(targets.size());
        targets.insert(targets.end(), targets_.begin() + p.firstTarget,
                       targets_.begin() + p.firstTarget + p.targetRoom);
        p.firstTarget = first;
        if ((awake_[i / 64] >> (i % 64)) & 1u)
            awake[out / 64] |= uint64_t(1) << (out % 64);
        p.animator->slot_.value = out;
        playbacks_[out++] = p;
    }
    playbacks_.resize(out);
    targets_.swap(targets);
    awake_.swap(awake);
    holes_ = 0;
}

void AnimatorSystem::update() {
    if (checkedDestructions_ != detail::destructionCount) {
        revalidate();
        checkedDestructions_ = detail::destructionCount;
    }
    const Time& time = runtime_.time();
    // In enable order, every awake animator once. Events may enable, disable or wake animators:
    // one whose turn is still ahead is visited this frame (new ones join at the end), which the
    // awake bits read again after every visit give.
    for (size_t w = 0; w * 64 < playbacks_.size(); ++w) {
        uint64_t visited = 0;
        for (;;) {
            const uint64_t waiting = awake_[w] & ~visited;
            if (!waiting)
                break;
            const int bit = std::countr_zero(waiting);
            visited |= bit == 63 ? ~uint64_t(0) : (uint64_t(2) << bit) - 1;
            const size_t slot = w * 64 + size_t(bit);
            const Animator* a = playbacks_[slot].animator;
            // Resting needs its transitions looked at with the time as it stands: not in a frame
            // that moved it.
            const bool unscaled = playbacks_[slot].unscaled;
            const bool stood = advance(slot, unscaled ? time.unscaledDeltaTime() : time.deltaTime());
            if (stood && playbacks_[slot].animator == a && resting(slot))
                awake_[w] &= ~(uint64_t(1) << bit);
        }
    }
    // Blanks cost a bit each in the walk; packing costs a copy of everything, so it waits for many.
    if (holes_ > 64 + live_ / 4)
        compact();
}

} // namespace nf
