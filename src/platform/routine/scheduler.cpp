// The routine scheduler: ownership of coroutine frames, parking and resuming, cancellation.
#include "platform/routine/scheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace engine {

namespace detail {
// Runs coroutines in slices: start() takes over a routine and runs its first step, each co_await
// records in the RoutineTask what it waits for, and a frame-loop pass or a firing Signal later
// resumes it. Stopping a task destroys its frames at once unless it is executing. The task records
// live longer than the frames: they are freed by sweep() only when depth_ is zero, so references
// held by nested calls stay valid.
double scheduler_time(const RoutineTask& t, bool realtime) {
    return t.scheduler->time(realtime);
}

void park(RoutineTask& t, WaitKind kind) {
    t.wait = kind;
    t.park_seq++;
    t.park_tick = t.scheduler->tick_;
    t.park_frame = t.scheduler->frame();
}
} // namespace detail

void Signal::fire() {
    if (state_->fired) return;
    // Set before the callbacks run, so one that awaits this signal or calls on_fire() goes
    // straight through instead of joining a list that will not be run again.
    state_->fired = true;
    // The callbacks may start or stop routines that wait on this very signal.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& fn : callbacks)
        fn();
}

void Signal::on_fire(std::function<void()> fn) {
    if (state_->fired) {
        fn();
        return;
    }
    state_->callbacks.push_back(std::move(fn));
}

void Signal::park(RoutineTask& t, State& s) {
    // The destructor resets self_, so a signal that outlives the scheduler finds nothing to lock
    // and does nothing.
    std::weak_ptr<RoutineScheduler*> weak = t.scheduler->self_;
    // Held by number, not by pointer, because the task may be freed before the signal fires. An
    // unknown id or a changed park_seq then makes the wake-up void.
    const std::uint64_t id = t.id, seq = t.park_seq;
    s.callbacks.push_back([weak, id, seq] {
        if (auto self = weak.lock()) (*self)->resume_signal(id, seq);
    });
}

// Holds one level of the scheduler's pass depth for a scope. A routine's failure is rethrown
// through start() and the resume passes; the guard still closes the level on the way out, and
// the outermost one frees the finished tasks.
class RoutineScheduler::PassGuard {
public:
    explicit PassGuard(RoutineScheduler& s) : s_(s) { ++s_.depth_; }
    ~PassGuard() {
        if (--s_.depth_ == 0) s_.sweep();
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    RoutineScheduler& s_;
};

RoutineScheduler::RoutineScheduler(const Time& time)
    : time_(time), self_(std::make_shared<RoutineScheduler*>(this)) {}

RoutineScheduler::~RoutineScheduler() {
    // Goes first because destroying frames runs the destructors of their locals, and a signal
    // fired from one must no longer reach this scheduler.
    self_.reset();
    for (auto& t : tasks_)
        destroy_frames(*t);
}

RoutineTask* RoutineScheduler::find(std::uint64_t id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

RoutineHandle RoutineScheduler::start(const void* host, Routine routine, const void* owner) {
    if (!routine.valid() || routine.done()) return {};
    auto task = std::make_unique<RoutineTask>();
    RoutineTask& t = *task;
    t.id = next_id_++;
    t.host = host;
    t.owner = owner;
    t.scheduler = this;
    t.root = routine.release();
    // The task is held by unique_ptr, so this pointer survives the growth of tasks_.
    t.root.promise().task = &t;
    t.leaf = t.root;
    const RoutineHandle handle{t.id};
    by_id_[t.id] = &t;
    tasks_.push_back(std::move(task));
    const PassGuard pass(*this); // its end may free t when the routine ended in its first step
    resume(t);
    return handle;
}

void RoutineScheduler::resume(RoutineTask& t) {
    t.wait = WaitKind::none;
    t.condition = nullptr;
    t.running = true;
    t.leaf.resume();
    // The frames handed on as each one suspended (a child started, a parent whose child ended).
    while (compat::coroutine_handle<> next = std::exchange(t.next, {}))
        next.resume();
    t.running = false;
    if (t.root.done()) {
        t.finished = true;
        std::exception_ptr error = t.root.promise().error;
        destroy_frames(t);
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log::error(std::string("a routine failed: ") + e.what());
            } catch (...) {
                log::error("a routine failed");
            }
            std::rethrow_exception(error);
        }
        return;
    }
    if (t.cancelled) destroy_frames(t);
}

void RoutineScheduler::destroy_frames(RoutineTask& t) {
    if (!t.root) return;
    auto root = std::exchange(t.root, {});
    t.leaf = {};
    t.next = {};
    t.wait = WaitKind::none;
    t.condition = nullptr;
    t.cancelled = true;
    root.destroy(); // destroys the nested routines' frames with it
}

void RoutineScheduler::stop(RoutineHandle handle) {
    RoutineTask* t = find(handle.id);
    if (!t || t->cancelled || t->finished) return;
    t->cancelled = true;
    if (!t->running) destroy_frames(*t); // a running one goes when it next suspends
    // Inside a pass the loop still indexes tasks_, so the outermost PassGuard sweeps instead.
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stop_host(const void* host) {
    // A null host would match each task started without an owner and stop them.
    if (!host) return;
    for (auto& t : tasks_) {
        if ((t->host != host && t->owner != host) || t->cancelled || t->finished) continue;
        t->cancelled = true;
        if (!t->running) destroy_frames(*t);
    }
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stop_all() {
    for (auto& t : tasks_) {
        if (t->cancelled || t->finished) continue;
        t->cancelled = true;
        if (!t->running) destroy_frames(*t);
    }
    if (depth_ == 0) sweep();
}

// False from the moment of stop(), even while the routine is still executing its last step.
bool RoutineScheduler::is_running(RoutineHandle handle) const {
    const RoutineTask* t = find(handle.id);
    return t && !t->cancelled && !t->finished;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->cancelled && !t->finished; }));
}

// Goes by host alone, unlike stop_host(), which also matches the owner.
size_t RoutineScheduler::count(const void* host) const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [host](const auto& t) {
        return t->host == host && !t->cancelled && !t->finished;
    }));
}

template <class Ready> void RoutineScheduler::resume_pass(Ready&& ready) {
    // In pass 8 a task parked at tick 7 is eligible, while one that parks during the pass is
    // stamped 8 and must wait.
    const std::uint64_t pass = ++tick_;
    const PassGuard guard(*this);
    // Only tasks that parked before this pass began; ones started or re-parked during it wait.
    const size_t n = tasks_.size();
    // Goes by index because a resumed routine may start others and make tasks_ reallocate. The
    // guard holds off sweep(), so the first n entries stay in place.
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.cancelled || t.finished || t.running || t.park_tick >= pass) continue;
        if (ready(t)) resume(t);
    }
}

void RoutineScheduler::resume_fixed_step() {
    resume_pass([](RoutineTask& t) { return t.wait == WaitKind::fixed_step; });
}

void RoutineScheduler::resume_frame() {
    const std::int64_t frame = time_.frame_count;
    resume_pass([&](RoutineTask& t) {
        // The tick check alone would let through a routine that parked earlier in this frame, for
        // instance after a fixed step.
        if (t.park_frame >= frame) return false; // never in the frame it parked in
        switch (t.wait) {
        case WaitKind::frame:
            return true;
        case WaitKind::seconds:
            // The slack absorbs rounding in summed times: a wake time of 1.5 is met at
            // 1.4999999999.
            return time_.time + 1e-9 >= t.wake_time;
        case WaitKind::seconds_realtime:
            return time_.unscaled_time + 1e-9 >= t.wake_time;
        case WaitKind::condition:
            return t.condition && t.condition();
        default:
            return false;
        }
    });
}

void RoutineScheduler::resume_end_of_frame() {
    resume_pass([](RoutineTask& t) { return t.wait == WaitKind::end_of_frame; });
}

void RoutineScheduler::resume_signal(std::uint64_t id, std::uint64_t seq) {
    RoutineTask* t = find(id);
    if (!t || t->cancelled || t->finished || t->running) return;
    if (t->wait != WaitKind::signal || t->park_seq != seq) return;
    // Often nested in a pass when a routine fires the signal; the extra level keeps that pass's
    // tasks from being freed here.
    const PassGuard guard(*this);
    resume(*t);
}

void RoutineScheduler::sweep() {
    auto dead = [](const std::unique_ptr<RoutineTask>& t) {
        // A task cancelled while executing still has its root, so its record stays until resume()
        // destroys the frames.
        return (t->cancelled || t->finished) && !t->root;
    };
    if (std::none_of(tasks_.begin(), tasks_.end(), dead)) return;
    // Ids go first, while the tasks still exist to be read; by_id_ holds raw pointers that would
    // otherwise dangle. remove_if then keeps the survivors in start order, which is the order
    // passes resume them.
    for (auto& t : tasks_)
        if (dead(t)) by_id_.erase(t->id);
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), dead), tasks_.end());
}

} // namespace engine
