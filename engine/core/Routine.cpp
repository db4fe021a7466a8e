/*
 * Runs coroutines as routines of a component, each with one heap-held state that its nested steps
 * share. Starting or resuming goes through resumeSteps, which runs the innermost coroutine until
 * it waits; awaiting a nested routine, or ending one, sets handOff, and the loop resumes that
 * handle next. A wait leaves its condition in the state for resumeDue to test on later frames.
 * Once a routine is finished or cancelled, its root frame is destroyed at once, while the state
 * stays listed until the next sweep.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>

namespace nf {

// Reached when a body ends, also after an exception. A nested routine passes control to its
// caller; the root, or a routine whose chain was cancelled, marks the whole chain finished
// instead, so the caller's remaining code does not run.
void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !p.state->cancelled) {
        p.state->current = p.continuation;
        p.state->handOff = p.continuation; // the caller goes on at once
        return;
    }
    p.state->finished = true;
}

// An exception ends the whole chain: with cancelled set, the final awaiter does not resume the
// caller, so a try block around the co_await of a nested routine does not see the failure.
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
    child.state->current = handle_;
    child.state->handOff = handle_; // the nested routine starts at once
}

namespace detail {
// Turns the duration in until into a moment on the matching clock: waitSeconds(2) begun at time 10
// stores 12. sinceFrame makes due refuse the current frame, even for a wait of 0 seconds.
void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    state->wait = std::move(wait);
    state->wait.sinceFrame = Runtime::current()->time().frameCount();
    const Time& t = Runtime::current()->time();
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

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (s && s->root)
            s->root.destroy();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle root = routine.release();
    if (!root)
        return {};
    auto state = std::make_unique<detail::RoutineState>();
    state->id = nextId_++;
    state->owner = &owner;
    state->root = root;
    state->current = root;
    root.promise().state = state.get();
    detail::RoutineState& s = *state;
    states_.push_back(std::move(state));
    ++live_;
    owner.routines_.push_back(&s);
    const RoutineId id{s.id};
    // While running is set, a stop from inside the routine's own step only raises the cancelled
    // flag, because a coroutine must not be destroyed while it executes. finishIfDone frees it
    // after the step has returned.
    s.running = true;
    resumeSteps(s);
    s.running = false;
    finishIfDone(s);
    return id;
}

void RoutineScheduler::resumeSteps(detail::RoutineState& s) {
    s.current.resume();
    while (s.handOff) {
        coro::coroutine_handle<> next = s.handOff;
        // Cleared before the resume, since the resumed coroutine may set it again. If it stays
        // empty, the chain is waiting or has ended. Looping here keeps the stack flat however
        // often control passes between steps.
        s.handOff = {};
        next.resume();
    }
}

void RoutineScheduler::finishIfDone(detail::RoutineState& s) {
    if (!(s.finished || s.cancelled) || !s.root)
        return;
    // Destroying the root frame also destroys its locals, including a nested Routine held there.
    // The emptied root marks the state as done, so a second call returns early and live_ drops
    // once.
    s.root.destroy();
    s.root = {};
    s.finished = true;
    if (s.owner) {
        auto& list = s.owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), &s), list.end());
        s.owner = nullptr;
    }
    --live_;
}

void RoutineScheduler::cancel(detail::RoutineState& s) {
    s.cancelled = true;
    if (!s.running)
        finishIfDone(s);
}

void RoutineScheduler::stop(Component& owner, RoutineId id) {
    // Goes over a copy, because cancel can remove the entry from the owner's own list. Ids start
    // at 1, so an empty RoutineId matches nothing.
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
    constexpr double epsilon = 1e-9; // 3 frames of 1/60 s must satisfy a wait of 0.05 s
    switch (w.kind) {
    case detail::Wait::Kind::None:
    case detail::Wait::Kind::NextFrame:
        return true;
    case detail::Wait::Kind::ScaledSeconds:
        return t.time() + epsilon >= w.until;
    case detail::Wait::Kind::RealSeconds:
        return t.unscaledTime() + epsilon >= w.until;
    case detail::Wait::Kind::Until:
        return !w.predicate || w.predicate();
    }
    return true;
}

void RoutineScheduler::resumeDue() {
    const size_t count = states_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineState* s = states_[i].get();
        if (!s || s->finished || s->cancelled || s->running)
            continue;
        if (!due(s->wait))
            continue;
        // Drops the old predicate and its captures before the step, which may store a new wait.
        s->wait = {};
        s->running = true;
        resumeSteps(*s);
        s->running = false;
        finishIfDone(*s);
    }
    // Drop finished entries, keeping start order; on most frames none ended and there are none.
    if (states_.size() == live_)
        return;
    // Entries are erased only after the loop, so indexes and the state references held by a
    // running step stay valid.
    states_.erase(std::remove_if(states_.begin(), states_.end(),
                                 [](const std::unique_ptr<detail::RoutineState>& s) { return !s->root; }),
                  states_.end());
}

size_t RoutineScheduler::running() const {
    return live_;
}

} // namespace nf
