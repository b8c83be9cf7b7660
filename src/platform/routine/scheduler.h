// Runs the timed routines: starts them, parks them on their waits and resumes them at the
// frame loop's points (after the fixed step, after the per-frame ticks, at the end of the frame).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/time.h"
#include "platform/routine/routine.h"

namespace engine {

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // `host` only groups routines so they can be stopped together; it may be null. A routine
    // run for an `owner` as well stops when either the host or the owner is stopped.
    RoutineHandle start(const void* host, Routine routine, const void* owner = nullptr);
    void stop(RoutineHandle handle);
    void stop_host(const void* host); // the routines it hosts and those run for it
    void stop_all();

    bool is_running(RoutineHandle handle) const;
    size_t count() const;
    size_t count(const void* host) const;
    // Task slots held, ended ones included until the outermost pass or start frees them.
    size_t slots() const { return tasks_.size(); }

    // The frame loop's resume points.
    void resume_fixed_step();
    void resume_frame(); // one frame, seconds and conditions
    void resume_end_of_frame();

    double time(bool realtime) const { return realtime ? time_.unscaled_time : time_.time; }
    std::int64_t frame() const { return time_.frame_count; }

private:
    friend void detail::park(RoutineTask& t, WaitKind kind);
    friend class Signal;

    class PassGuard;
    template <class Ready> void resume_pass(Ready&& ready);
    void resume(RoutineTask& t);
    void resume_signal(std::uint64_t id, std::uint64_t seq);
    void destroy_frames(RoutineTask& t);
    void sweep();
    RoutineTask* find(std::uint64_t id) const;

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_; // start order, which is resume order
    std::unordered_map<std::uint64_t, RoutineTask*> by_id_;
    std::uint64_t next_id_ = 1;
    std::uint64_t tick_ = 1;
    int depth_ = 0;
    // Signals may outlive the scheduler; their wake-ups check this first.
    std::shared_ptr<RoutineScheduler*> self_;
};

} // namespace engine
