// The world: one scene, its clock, its input and routines, the engine's services, and the frame loop.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/scene.h"

namespace engine {

class World;

// An engine service that joins the frame loop at fixed points (physics, tweens, animation,
// cameras, rendering...). Services run in the order they were added.
//
// The engine's own hooks do nothing and say so: a service is left out of a hook's walk from the
// first time its hook turns out to be the engine's. A service that overrides a hook must not
// call `Subsystem::update()` (or the others) from it.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // The frame's points, in the order a frame meets them:
    // 1: platform events become input state
    virtual void begin_frame(World&) { idle(begin_frame_hook); }
    // 2: after the fixed ticks: simulate, then dispatch contacts
    virtual void fixed_step(World&) { idle(fixed_step_hook); }
    // 3: after the per-frame ticks
    virtual void update(World&) { idle(update_hook); }
    // 5: tweens and animation advance
    virtual void animate(World&) { idle(animate_hook); }
    // 6: after the late ticks
    virtual void late_update(World&) { idle(late_update_hook); }
    // 7: the frame is drawn
    virtual void render(World&) { idle(render_hook); }
    // after the end-of-frame routines, before destruction
    virtual void end_frame(World&) { idle(end_frame_hook); }

private:
    friend class World;
    enum Hook {
        begin_frame_hook,
        fixed_step_hook,
        update_hook,
        animate_hook,
        late_update_hook,
        render_hook,
        end_frame_hook,
        hook_count
    };
    void idle(Hook hook) { idle_ |= 1u << hook; }
    bool idle_in(Hook hook) const { return (idle_ >> hook) & 1u; }
    unsigned idle_ = 0;
};

struct Screen {
    int width = 540;
    int height = 960;
};

// One frame, in this order:
//   1. platform events become input state;
//   2. zero or more fixed steps: fixed ticks, physics, contact callbacks, fixed-step routines;
//   3. due start steps, then per-frame ticks;
//   4. routines waiting one frame, for seconds or for a condition;
//   5. tweens and animation advance;
//   6. late ticks;
//   7. render;
//   8. routines waiting for the end of the frame;
//   9. deferred destruction.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being run or built, for code that is not a component (game states, records).
    static World* current();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    RoutineScheduler& routines() { return *routines_; }
    Screen& screen() { return screen_; }

    // Runs one frame of dt seconds (capped at 1/3 s).
    void step(float dt);

    template <class T, class... Args> T& add_subsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        by_type_[std::type_index(typeid(T))] = owned.get();
        for (std::vector<Subsystem*>& walk : hook_walks_)
            walk.push_back(owned.get());
        subsystems_.push_back(std::move(owned));
        return ref;
    }
    template <class T> T* subsystem() const {
        auto it = by_type_.find(std::type_index(typeid(T)));
        return it == by_type_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The subsystem of type T, created on first use.
    template <class T> T& service() {
        if (T* s = subsystem<T>()) return *s;
        return add_subsystem<T>();
    }

    void request_quit() { quit_requested_ = true; }
    // A quit asked for that a run chooses to go on after (a window monkey's); before the loop looks.
    void withdraw_quit() { quit_requested_ = false; }
    bool quit_requested() const { return quit_requested_; }

private:
    template <class Fn> void for_each_subsystem(Subsystem::Hook hook, Fn&& fn);

    Time time_;
    Input input_;
    Screen screen_;
    // Subsystems outlive the scene: components release their handles in on_destroy.
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    // Per hook, the services whose hook may do something, in the order they were added.
    std::vector<Subsystem*> hook_walks_[Subsystem::hook_count];
    std::unordered_map<std::type_index, Subsystem*> by_type_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> scene_;
    World* previous_current_ = nullptr;
    bool quit_requested_ = false;
    bool stepping_ = false;
};

} // namespace engine
