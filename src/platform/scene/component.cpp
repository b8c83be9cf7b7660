// Component: access to its object and world, the enabled flag and its routines.
#include "platform/scene/component.h"

#include "platform/core/log.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/scene.h"
#include "platform/world.h"

namespace engine {

Scene& Component::scene() const {
    return object_->scene();
}
World& Component::world() const {
    return object_->world();
}
const std::string& Component::name() const {
    return object_->name();
}

// The null test on object_ must come before the call through it, as a component starts with no
// object.
bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; activate_component tests it before it calls
    // on_enable.
    if (!object_ || !object_->active_in_hierarchy()) return;
    // During a load this only queues the component, so on_create and on_enable wait for end_load.
    if (enabled)
        scene().activate_component(this);
    else if (enable_called_) {
        // Cleared before the callback, so an on_disable that deactivates its own object does not
        // run a second time.
        enable_called_ = false;
        on_disable();
    }
}

// Leaves out enabled_, because a disabled component may still start and keep routines.
bool Component::is_live_host() const {
    return !destroyed_ && object_ && object_->active_in_hierarchy();
}

RoutineHandle Component::start_routine(Routine routine) {
    if (!is_live_host()) {
        log::warning("a routine could not be started because \"" + name() + "\" is inactive");
        return {};
    }
    return world().routines().start(this, std::move(routine));
}

RoutineHandle Component::start_routine_for(const Component& owner, Routine routine) {
    if (!owner.is_live_host()) {
        log::warning("a routine could not be started because \"" + owner.name() + "\" is inactive");
        return {};
    }
    if (!is_live_host()) {
        log::warning("a routine could not be started because \"" + name() + "\" is inactive");
        return {};
    }
    // Passing the owner lets stop_host end the routine when called for either component.
    return world().routines().start(this, std::move(routine), &owner);
}

void Component::stop_routine(RoutineHandle handle) {
    world().routines().stop(handle);
}

void Component::stop_all_routines() {
    // Also ends routines that other components host with this one as their owner.
    world().routines().stop_host(this);
}

} // namespace engine
