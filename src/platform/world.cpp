// The frame loop.
#include "platform/world.h"

#include <algorithm>

#include "platform/core/check.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

World::World()
    : routines_(std::make_unique<RoutineScheduler>(time_)), scene_(std::make_unique<Scene>(*this)) {
    previous_current_ = g_current;
    g_current = this;
}

World::~World() {
    // The scene goes first (its components release what they hold in the services), then the
    // routines, then the services.
    scene_.reset();
    routines_.reset();
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it)
        it->reset();
    if (g_current == this) g_current = previous_current_;
}

World* World::current() {
    return g_current;
}

template <class Fn> void World::for_each_subsystem(Subsystem::Hook hook, Fn&& fn) {
    // By index: a hook may create a service (a canvas built from a tween's completion adds the
    // UI service), which grows the list; the new one joins from its next hook.
    std::vector<Subsystem*>& walk = hook_walks_[hook];
    const size_t n = walk.size();
    bool dropped = false;
    for (size_t i = 0; i < n; ++i) {
        Subsystem* s = walk[i];
        fn(*s);
        dropped = dropped || s->idle_in(hook);
    }
    if (dropped) std::erase_if(walk, [hook](const Subsystem* s) { return s->idle_in(hook); });
}

void World::step(float dt) {
    // A frame run from inside a frame would tick, resume and destroy under the outer one's feet.
    if (!ENGINE_CHECK(!stepping_, "World::step was called from inside a frame; the inner call is skipped"))
        return;
    stepping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    g_current = this;
    const float unscaled = std::clamp(dt, 0.0f, Time::kMaxDelta);
    time_.unscaled_delta = unscaled;
    time_.frame_delta = unscaled * time_.time_scale;
    time_.time += time_.frame_delta;
    time_.unscaled_time += unscaled;
    time_.frame_count++;

    // 1. input
    input_.begin_frame();
    for_each_subsystem(Subsystem::begin_frame_hook, [this](Subsystem& s) { s.begin_frame(*this); });

    // 2. fixed steps, as many as keep fixed time at or behind frame time
    const double fixed = time_.fixed_delta();
    while (fixed > 0.0 && time_.fixed_time + fixed <= time_.time + 1e-7) {
        time_.fixed_time += fixed;
        time_.in_fixed_step = true;
        scene_->run_fixed_updates();
        for_each_subsystem(Subsystem::fixed_step_hook, [this](Subsystem& s) { s.fixed_step(*this); });
        routines_->resume_fixed_step();
        time_.in_fixed_step = false;
    }

    // 3. starts, then per-frame ticks
    scene_->run_starts();
    scene_->run_updates();
    for_each_subsystem(Subsystem::update_hook, [this](Subsystem& s) { s.update(*this); });

    // 4. routines waiting for a frame, seconds or a condition
    routines_->resume_frame();

    // 5. tweens, animation
    for_each_subsystem(Subsystem::animate_hook, [this](Subsystem& s) { s.animate(*this); });

    // 6. late ticks
    scene_->run_late_updates();
    for_each_subsystem(Subsystem::late_update_hook, [this](Subsystem& s) { s.late_update(*this); });

    // 7. render
    for_each_subsystem(Subsystem::render_hook, [this](Subsystem& s) { s.render(*this); });

    // 8. end of frame
    routines_->resume_end_of_frame();
    for_each_subsystem(Subsystem::end_frame_hook, [this](Subsystem& s) { s.end_frame(*this); });

    // 9. deferred destruction
    scene_->flush_destroyed();
    input_.end_frame();
}

} // namespace engine
