// The base of everything that lives on a scene object: its lifecycle callbacks and routines.
#pragma once

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/object.h"

namespace engine {

class Collider;
struct Collision;
class SceneObject;
class Scene;
class Transform;
class World;

// Lifecycle, in the order the engine calls it (inactive objects get no callbacks):
//   on_create   once, when the object is first active in the scene (all of a loading scene's
//               creation steps run before any start step);
//   on_enable / on_disable   on every change of "active and enabled";
//   on_start    once, before the first on_update;
//   on_fixed_update, on_update, on_late_update   every fixed step / frame;
//   on_trigger_enter, on_collision_enter   once when a contact begins, after the physics step;
//   on_destroy  once, at the end of the frame the object or component was destroyed in.
// Routines run on a component stop when its object is deactivated or destroyed; disabling
// the component alone does not stop them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool is_active_and_enabled() const;
    bool started() const { return started_; }
    bool created() const { return created_; }

    // Runs the routine's first step at once, inside this call. Returns a handle for stop_routine.
    // A routine started on an inactive or destroyed object does not run.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    template <class T> T* get_component() const;

protected:
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    virtual void on_update() {}
    virtual void on_fixed_update() {}
    virtual void on_late_update() {}
    virtual void on_destroy() {}

public:
    // Contact callbacks are public so the physics can deliver them.
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool enable_called_ = false; // on_enable has run without a matching on_disable
    bool destroyed_ = false;
    bool destroy_called_ = false;
};

} // namespace engine

#include "platform/scene/scene_object.h"

namespace engine {
template <class T> T* Component::get_component() const {
    return object_->template get_component<T>();
}
} // namespace engine
