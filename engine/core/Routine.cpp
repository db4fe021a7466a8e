/*
 * Runs coroutines in steps for the components that own them. Starting one resumes it up to its
 * first wait; each suspension leaves either a wait to file or a hand-off to another coroutine, and
 * the resume loop follows hand-offs until none is left. A nested chain shares one state record,
 * whose current handle names the coroutine to resume next. Once per frame the due timers are
 * merged by id with the frame and predicate waiters and resumed in that order. Ended routines give
 * their record back under id 0, so stale list entries are recognised and dropped.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>

namespace nf {

// Reached when a coroutine's body has ended. A nested one passes control back to the coroutine
// awaiting it; the outermost one, or one in a cancelled chain, marks the shared state finished so
// that finishIfDone can destroy the frames.
void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !p.state->cancelled) {
        p.state->current = p.continuation;
        p.state->handOff = p.continuation; // the caller goes on at once
        return;
    }
    p.state->finished = true;
}

// The coroutine machinery calls this inside its catch handler, so the bare throw below rethrows
// the active exception just to read its text. Setting cancelled keeps the final awaiter from
// resuming the caller: an error in a nested routine ends the whole chain, and the awaiting routine
// does not see it.
void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const std::string owner = state && state->owner ? state->owner->object().path() : std::string("?");
    log::error("a routine of ", owner, " failed: ", what);
    if (state)
        state->cancelled = true;
}

void Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    // From here on a wait inside the child resumes the child directly, not the parent. The final
    // awaiter sets current back to the parent.
    child.state->current = handle_;
    child.state->handOff = handle_; // the nested routine starts at once
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    state->wait = std::move(wait);
    // Remembered so that due and takeDueTimers can refuse to end the wait in this same frame.
    state->wait.sinceFrame = Runtime::current()->time().frameCount();
    const Time& t = Runtime::current()->time();
    // Turns a duration into a point on the matching clock: waitSeconds(0.5) awaited at scaled time
    // 12.0 stores 12.5.
    if (state->wait.kind == Wait::Kind::ScaledSeconds)
        state->wait.until += t.time();
    else if (state->wait.kind == Wait::Kind::RealSeconds)
        state->wait.until += t.unscaledTime();
    state->current = h;
}
} // namespace detail

detail::WaitAwaiter nextFrame() {
    return {detail::Wait{detail::Wait::Kind::NextFrame, 0, 0, {}}};
}
detail::WaitAwaiter waitSeconds(double s) {
    return {detail::Wait{detail::Wait::Kind::ScaledSeconds, 0, s, {}}};
}
detail::WaitAwaiter waitRealSeconds(double s) {
    return {detail::Wait{detail::Wait::Kind::RealSeconds, 0, s, {}}};
}
detail::WaitAwaiter waitUntil(std::function<bool()> p) {
    return {detail::Wait{detail::Wait::Kind::Until, 0, 0, std::move(p)}};
}

namespace {
constexpr size_t kStatesPerBlock = 256;
constexpr double kEpsilon = 1e-9; // 3 frames of 1/60 s must satisfy a wait of 0.05 s
} // namespace

// Destroying a root frame also destroys the nested ones, because each awaited Routine lives in its
// caller's frame and destroys its own handle. Free records have an empty root and are skipped.
RoutineScheduler::~RoutineScheduler() {
    for (auto& block : blocks_)
        for (size_t i = 0; i < kStatesPerBlock; ++i)
            if (detail::RoutineState& s = block[i]; s.root)
                s.root.destroy();
}

detail::RoutineState& RoutineScheduler::newState() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<detail::RoutineState[]>(kStatesPerBlock));
        detail::RoutineState* block = blocks_.back().get();
        // Pushed from the last to the first, so that taking from the back hands out block[0]
        // first.
        for (size_t i = kStatesPerBlock; i-- > 0;)
            free_.push_back(&block[i]);
    }
    detail::RoutineState* s = free_.back();
    free_.pop_back();
    *s = detail::RoutineState{};
    return *s;
}

// An empty routine yields an id of 0. Otherwise the id is returned even when the routine already
// ended in its first steps; stopping it then matches nothing.
RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle root = routine.release();
    if (!root)
        return {};
    detail::RoutineState& s = newState();
    s.id = nextId_++;
    s.owner = &owner;
    s.root = root;
    s.current = root;
    root.promise().state = &s;
    ++live_;
    owner.routines_.push_back(&s);
    const RoutineId id{s.id};
    // While this is set, a routine that stops itself is only flagged. Its frame is destroyed after
    // resumeSteps returns, not under its own running code.
    s.running = true;
    resumeSteps(s);
    s.running = false;
    finishIfDone(s);
    enlist(s);
    return id;
}

void RoutineScheduler::enlist(detail::RoutineState& s) {
    if (s.finished || s.cancelled || !s.root)
        return;
    const Entry entry{s.id, &s};
    auto push = [](std::vector<Timer>& heap, double until, Entry e) {
        heap.push_back({until, e});
        std::push_heap(heap.begin(), heap.end(),
                       [](const Timer& a, const Timer& b) { return a.until > b.until; });
    };
    switch (s.wait.kind) {
    case detail::Wait::Kind::ScaledSeconds:
        push(scaledTimers_, s.wait.until, entry);
        break;
    case detail::Wait::Kind::RealSeconds:
        push(realTimers_, s.wait.until, entry);
        break;
    default: {
        // Kept in id order, which is start order. A routine started from another's first steps
        // suspends before it, so it may come in ahead of a smaller id. One started while the
        // frame's routines resume joins the next frame's list after them.
        std::vector<Entry>& list = resuming_ ? startedMeanwhile_ : everyFrame_;
        auto at = list.end();
        while (at != list.begin() && (at - 1)->id > entry.id)
            --at;
        list.insert(at, entry);
        break;
    }
    }
}

// Each hand-off returns here before the next coroutine is resumed, so a long run of nested
// routines does not deepen the call stack. The handOff field is cleared before resuming, since the
// resumed step may set a new one.
void RoutineScheduler::resumeSteps(detail::RoutineState& s) {
    s.current.resume();
    while (s.handOff) {
        coro::coroutine_handle<> next = s.handOff;
        s.handOff = {};
        next.resume();
    }
}

// Releases an ended routine: frames first, then the owner's list entry, then the record. The empty
// root left behind makes a second call do nothing.
void RoutineScheduler::finishIfDone(detail::RoutineState& s) {
    if (!(s.finished || s.cancelled) || !s.root)
        return;
    s.root.destroy();
    s.root = {};
    s.finished = true;
    if (s.owner) {
        auto& list = s.owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), &s), list.end());
        s.owner = nullptr;
    }
    s.wait = {};
    // Lists may still hold it; they tell by its id, which no later routine shares.
    s.id = 0;
    free_.push_back(&s);
    --live_;
}

// A suspended routine is destroyed at once. A running one keeps its frame until it next suspends,
// when start or resumeDue calls finishIfDone.
void RoutineScheduler::cancel(detail::RoutineState& s) {
    s.cancelled = true;
    if (!s.running)
        finishIfDone(s);
}

void RoutineScheduler::stop(Component& owner, RoutineId id) {
    // Walks a copy, because cancel may erase the entry from the owner's own list.
    for (detail::RoutineState* s : std::vector<detail::RoutineState*>(owner.routines_))
        if (s->id == id.value)
            cancel(*s);
}

void RoutineScheduler::stopAll(Component& owner) {
    for (detail::RoutineState* s : std::vector<detail::RoutineState*>(owner.routines_))
        cancel(*s);
}

bool RoutineScheduler::due(const detail::Wait& w) const {
    const Time& t = runtime_.time();
    if (t.frameCount() <= w.sinceFrame)
        return false;
    switch (w.kind) {
    case detail::Wait::Kind::None:
    case detail::Wait::Kind::NextFrame:
        return true;
    case detail::Wait::Kind::ScaledSeconds:
        return t.time() + kEpsilon >= w.until;
    case detail::Wait::Kind::RealSeconds:
        return t.unscaledTime() + kEpsilon >= w.until;
    case detail::Wait::Kind::Until:
        // An empty predicate counts as fulfilled, so such a wait ends on the next frame.
        return !w.predicate || w.predicate();
    }
    return true;
}

// Stopped routines stay in the heap until their time comes and are dropped here by the id check.
// Timers set this very frame, such as waitSeconds(0) in a component's start, are held in notYet_
// until the loop ends; pushed straight back, they would reach the top again and the loop would not
// finish.
void RoutineScheduler::takeDueTimers(std::vector<Timer>& heap, double now) {
    const auto later = [](const Timer& a, const Timer& b) { return a.until > b.until; };
    const int64_t frame = runtime_.time().frameCount();
    while (!heap.empty() && now + kEpsilon >= heap.front().until) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Timer timer = heap.back();
        heap.pop_back();
        if (!timer.entry.current())
            continue; // stopped meanwhile
        if (timer.entry.state->wait.sinceFrame >= frame)
            notYet_.push_back(timer); // a wait never ends in the frame it began
        else
            due_.push_back(timer.entry);
    }
    for (const Timer& timer : notYet_) {
        heap.push_back(timer);
        std::push_heap(heap.begin(), heap.end(), later);
    }
    notYet_.clear();
}

void RoutineScheduler::resumeDue() {
    // The timers that are over, in start order, merged with the routines looked at every frame:
    // each is judged and resumed in its turn, so what one does is seen by those after it.
    const Time& t = runtime_.time();
    due_.clear();
    takeDueTimers(scaledTimers_, t.time());
    takeDueTimers(realTimers_, t.unscaledTime());
    std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    resuming_ = true;
    nextEveryFrame_.clear();
    size_t i = 0, j = 0;
    while (i < everyFrame_.size() || j < due_.size()) {
        // Takes the smaller id of the two sorted lists: waiters 2 and 5 with due timer 3 resume as
        // 2, 3, 5.
        const bool timer = j < due_.size() && (i == everyFrame_.size() || due_[j].id < everyFrame_[i].id);
        const Entry entry = timer ? due_[j++] : everyFrame_[i++];
        // Checked again here because a routine resumed earlier in this pass may have stopped this
        // one.
        if (!entry.current())
            continue;
        detail::RoutineState& s = *entry.state;
        if (!timer && !due(s.wait)) {
            nextEveryFrame_.push_back(entry);
            continue;
        }
        s.wait = {};
        s.running = true;
        resumeSteps(s);
        s.running = false;
        finishIfDone(s);
        if (s.id != entry.id)
            continue; // it ended
        // Its next wait: seconds go to their heap, a frame or a predicate to the next frame's
        // list in its turn.
        const auto kind = s.wait.kind;
        if (kind == detail::Wait::Kind::ScaledSeconds || kind == detail::Wait::Kind::RealSeconds)
            enlist(s);
        else
            nextEveryFrame_.push_back(entry);
    }
    resuming_ = false;
    // Ids given out during the pass are larger than those already listed, so appending keeps the
    // list sorted.
    nextEveryFrame_.insert(nextEveryFrame_.end(), startedMeanwhile_.begin(), startedMeanwhile_.end());
    startedMeanwhile_.clear();
    std::swap(everyFrame_, nextEveryFrame_);
}

size_t RoutineScheduler::running() const {
    return live_;
}

} // namespace nf
