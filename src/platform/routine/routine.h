// Timed routines: C++20 coroutines that wait for seconds, frames, the fixed step, a condition,
// a signal (a tween's completion) or another routine, driven by the world's frame loop.
//
// Ownership and cancellation: a Routine is lazy and owns its coroutine frame until a host starts
// it; the scheduler then owns it. Its first step runs at once inside start_routine. A nested
// routine (co_await child()) is owned by its parent's frame, so stopping a routine destroys the
// whole chain. Stopping a routine that is running right now (it stops itself or its host)
// destroys it as soon as it next suspends. Awaiters are single-use; the wait objects
// (WaitForSeconds and friends) are reusable values that make a fresh awaiter each time.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/compat.h"

namespace engine {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { none, frame, seconds, seconds_realtime, fixed_step, end_of_frame, condition, signal };

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        compat::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(compat::coroutine_handle<promise_type>::from_promise(*this));
        }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        // The parent, if any, runs next: the scheduler resumes it when this frame has suspended
        // (see RoutineTask::next), so a chain of routines grows no stack and needs no tail calls.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(compat::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Nested: the child runs inside the parent, which resumes when the child ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P> void await_suspend(compat::coroutine_handle<P> parent) noexcept;
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Where a suspended routine is parked; shared between the awaiters and the scheduler.
struct RoutineTask {
    std::uint64_t id = 0;
    const void* host = nullptr;
    const void* owner = nullptr; // the one it runs for, when that is not its host
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    compat::coroutine_handle<> leaf;
    // The frame to resume as soon as the running one suspends: a child just awaited, or the parent
    // of a child that has just ended. The scheduler's resume runs these in a loop, one after the
    // other, instead of each frame resuming the next from inside its own suspension (symmetric
    // transfer, which takes tail calls a browser's WebAssembly may not have).
    compat::coroutine_handle<> next;
    WaitKind wait = WaitKind::none;
    double wake_time = 0.0;
    std::function<bool()> condition;
    std::uint64_t park_seq = 0;  // bumped on every suspension, so stale wake-ups are ignored
    std::uint64_t park_tick = 0; // the scheduler pass count when it parked
    std::int64_t park_frame = 0; // the frame it parked in
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

inline void
Routine::promise_type::FinalAwaiter::await_suspend(compat::coroutine_handle<promise_type> h) noexcept {
    if (auto c = h.promise().continuation) h.promise().task->next = c;
}

template <class P> void Routine::await_suspend(compat::coroutine_handle<P> parent) noexcept {
    handle_.promise().continuation = parent;
    handle_.promise().task = parent.promise().task;
    handle_.promise().task->next = handle_;
}

namespace detail {
// Records what the innermost frame waits for; the scheduler resumes it when that happens.
template <class Setup> struct ParkAwaiter {
    Setup setup;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(compat::coroutine_handle<P> h) {
        RoutineTask* t = h.promise().task;
        t->leaf = h;
        setup(*t);
    }
    void await_resume() const noexcept {}
};
// Spelled out: clang does not yet deduce an aggregate's template arguments on its own.
template <class Setup> ParkAwaiter(Setup) -> ParkAwaiter<Setup>;
double scheduler_time(const RoutineTask& t, bool realtime);
// Stamps the task with what it waits for and when it parked.
void park(RoutineTask& t, WaitKind kind);
} // namespace detail

// Waits this many seconds of scaled game time; reusable (`co_await forSeconds;` again and again).
struct WaitForSeconds {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    auto operator co_await() const {
        const float s = seconds;
        return detail::ParkAwaiter{[s](RoutineTask& t) {
            detail::park(t, WaitKind::seconds);
            t.wake_time = detail::scheduler_time(t, false) + s;
        }};
    }
};

// The same in real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    auto operator co_await() const {
        const float s = seconds;
        return detail::ParkAwaiter{[s](RoutineTask& t) {
            detail::park(t, WaitKind::seconds_realtime);
            t.wake_time = detail::scheduler_time(t, true) + s;
        }};
    }
};

// Resumes in the next frame, after the per-frame ticks.
struct WaitFrame {
    auto operator co_await() const {
        return detail::ParkAwaiter{[](RoutineTask& t) { detail::park(t, WaitKind::frame); }};
    }
};

// Resumes after this frame has been rendered.
struct WaitEndOfFrame {
    auto operator co_await() const {
        return detail::ParkAwaiter{[](RoutineTask& t) { detail::park(t, WaitKind::end_of_frame); }};
    }
};

// Resumes after the next fixed step's physics.
struct WaitFixedStep {
    auto operator co_await() const {
        return detail::ParkAwaiter{[](RoutineTask& t) { detail::park(t, WaitKind::fixed_step); }};
    }
};

inline constexpr WaitFrame next_frame{};
inline constexpr WaitEndOfFrame end_of_frame{};
inline constexpr WaitFixedStep fixed_step{};

// Resumes once the condition holds, checked every frame after the per-frame ticks; a condition
// that already holds does not suspend at all.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    auto operator co_await() const {
        struct Awaiter {
            std::function<bool()> condition;
            bool await_ready() const { return condition(); }
            void await_suspend(Routine::Handle h) {
                RoutineTask* t = h.promise().task;
                t->leaf = h;
                detail::park(*t, WaitKind::condition);
                t->condition = std::move(condition);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{condition};
    }
};
inline WaitUntil until(std::function<bool()> c) {
    return WaitUntil(std::move(c));
}

// A one-shot completion that routines can wait for; tweens and sequences expose one. Firing it
// resumes every routine waiting on it, at once, from inside fire().
class Signal {
public:
    Signal() : state_(std::make_shared<State>()) {}
    bool fired() const { return state_->fired; }
    void fire();
    // Called once when the signal fires (at once when it already has).
    void on_fire(std::function<void()> fn);

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->fired; }
            void await_suspend(Routine::Handle h) {
                RoutineTask* t = h.promise().task;
                t->leaf = h;
                detail::park(*t, WaitKind::signal);
                park(*t, *state);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{state_};
    }

private:
    struct State {
        bool fired = false;
        std::vector<std::function<void()>> callbacks;
    };
    static void park(RoutineTask& t, State& s);
    std::shared_ptr<State> state_;
};

} // namespace engine
