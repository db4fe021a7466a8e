#pragma once
// Routines: timed behaviour written as straight-line code. A routine is a C++20 coroutine owned by a
// component. Starting one runs it at once up to its first wait; the runtime resumes it once per
// frame, after the updates, when its wait is over. Waits: the next frame, scaled seconds (frozen
// while the time scale is 0), real seconds, or until a predicate holds. A wait never ends in the
// frame it began. A routine may await another routine, which then runs as a nested step. All
// routines of a component end when its object leaves the active hierarchy or is destroyed.
//
// Passing control between a routine and a nested one goes through a small trampoline in the
// scheduler rather than a handle returned from await_suspend: returning a handle needs tail calls,
// which WebAssembly in older browsers lacks.

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class Component;
class Runtime;

namespace detail {

struct Wait {
    enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    int64_t sinceFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
};

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    coro::coroutine_handle<> root;
    coro::coroutine_handle<> current; // innermost nested routine, the one to resume
    coro::coroutine_handle<> handOff; // set while suspending: resume this one straight away
    Wait wait;
    bool finished = false;
    bool cancelled = false;
    bool running = false;
};

} // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        coro::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }

    // Awaiting a routine from a routine runs it as a nested step of the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine so that it can be stopped; stays harmless after the routine ends.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// co_await nextFrame();
detail::WaitAwaiter nextFrame();
// co_await waitSeconds(s): scaled seconds; frozen while the time scale is 0.
detail::WaitAwaiter waitSeconds(double seconds);
// co_await waitRealSeconds(s): unscaled seconds.
detail::WaitAwaiter waitRealSeconds(double seconds);
// co_await waitUntil(pred): checked once per frame from the next frame on.
detail::WaitAwaiter waitUntil(std::function<bool()> predicate);

// Owned by the runtime: every running routine. Routines resume in start order (a routine's id
// rises with it). Those waiting a frame or for a predicate are looked at every frame; those
// waiting seconds sit in a timer heap per clock and cost nothing until their time comes.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine);
    void stop(Component& owner, RoutineId id);
    void stopAll(Component& owner);
    // Resumes every routine whose wait is over; routines started meanwhile wait for the next frame.
    void resumeDue();
    size_t running() const;

private:
    // A routine as a list holds it: its state is still that routine while the ids match (a state
    // is reused by a later routine, ids never are).
    struct Entry {
        uint64_t id;
        detail::RoutineState* state;
        bool current() const { return state->id == id && !state->finished && !state->cancelled; }
    };
    struct Timer {
        double until;
        Entry entry;
    };
    bool due(const detail::Wait& wait) const;
    // Resumes the routine's innermost step, then every step it hands control to, until one waits.
    static void resumeSteps(detail::RoutineState& state);
    void finishIfDone(detail::RoutineState& state);
    void cancel(detail::RoutineState& state);
    // Files a routine that just suspended under the list or heap its wait belongs to.
    void enlist(detail::RoutineState& state);
    // The timers of `heap` that are over by `now`, into due_.
    void takeDueTimers(std::vector<Timer>& heap, double now);
    detail::RoutineState& newState();

    Runtime& runtime_;
    // States live in blocks that never move (the coroutines' promises point at them); a finished
    // routine's state goes back on the free list.
    std::vector<std::unique_ptr<detail::RoutineState[]>> blocks_;
    std::vector<detail::RoutineState*> free_;
    std::vector<Entry> everyFrame_, nextEveryFrame_; // waiting a frame or for a predicate, by id
    std::vector<Entry> startedMeanwhile_;            // started while resumeDue runs
    std::vector<Timer> scaledTimers_, realTimers_;   // min-heaps by time
    std::vector<Timer> notYet_;                      // over by the clock but set this very frame
    std::vector<Entry> due_;
    bool resuming_ = false;
    uint64_t nextId_ = 1;
    size_t live_ = 0;
};

} // namespace nf
