// The base of everything that lives on a scene object: its lifecycle callbacks and routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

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
    inline Transform& transform() const; // defined below, with SceneObject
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
    // Runs the routine on this host for `owner`: it stops when either of them stops its routines,
    // is deactivated or destroyed. Neither may be inactive.
    RoutineHandle start_routine_for(const Component& owner, Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    template <class T> T* get_component() const;

    // The number of the exact type this component was added as (see detail::type_number).
    int type_number() const { return type_number_; }

protected:
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    // The engine's own ticks do nothing but tell the scene so: it stops calling them. A class
    // that overrides a tick is called every time, and never calls these (they are empty).
    virtual void on_update() { mark_idle(idle_update); }
    virtual void on_fixed_update() { mark_idle(idle_fixed); }
    virtual void on_late_update() { mark_idle(idle_late); }
    virtual void on_destroy() {}

public:
    // Contact callbacks are public so the physics can deliver them.
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}

private:
    friend class SceneObject;
    friend class Scene;

    enum Idle : unsigned char { idle_fixed = 1, idle_update = 2, idle_late = 4 };
    void mark_idle(Idle tick) {
        idle_ |= tick;
        ++idle_marks_;
    }
    // Counts the idle marks made on this thread: a tick pass over which it did not move has
    // no component to drop.
    static inline thread_local unsigned long long idle_marks_ = 0;
    // The ticks class T leaves to the engine's empty ones, known when it is added: such a
    // component never joins that pass's list. A tick T declares where the scene cannot see it,
    // or overloads, counts as a real one (it is called once and dropped as before).
    template <class T> static constexpr unsigned char idle_of_class() {
        using Tick = void (Component::*)();
        unsigned char idle = 0;
        if constexpr (requires { &T::on_fixed_update; })
            if constexpr (std::is_same_v<decltype(&T::on_fixed_update), Tick>) idle |= idle_fixed;
        if constexpr (requires { &T::on_update; })
            if constexpr (std::is_same_v<decltype(&T::on_update), Tick>) idle |= idle_update;
        if constexpr (requires { &T::on_late_update; })
            if constexpr (std::is_same_v<decltype(&T::on_late_update), Tick>) idle |= idle_late;
        return idle;
    }
    bool is_live_host() const; // on an active object, not destroyed

    SceneObject* object_ = nullptr;
    int type_number_ = -1;
    unsigned char idle_ = 0; // the ticks this component's class leaves empty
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

inline Transform& Component::transform() const {
    return object_->transform();
}

namespace detail {
// Per looked-up type T, by the exact type's number: how far the T inside such a component sits
// from its Component base, or that it has none. Filled on the first meeting of each pair, so
// RTTI runs once per pair of types, never in a steady frame. The scene is single-threaded.
constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN, kCastNone = PTRDIFF_MAX;
template <class T> inline std::vector<std::ptrdiff_t> cast_offsets;

// The T inside c, alive or not, or null when c's class is no T.
template <class T> T* component_kind(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const int number = c->type_number();
        auto& table = cast_offsets<T>;
        if (number >= 0 && static_cast<size_t>(number) < table.size()) {
            const std::ptrdiff_t offset = table[static_cast<size_t>(number)];
            if (offset == kCastNone) return nullptr;
            if (offset != kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        }
        T* t = dynamic_cast<T*>(c);
        if (number >= 0) {
            if (table.size() <= static_cast<size_t>(number))
                table.resize(static_cast<size_t>(number) + 1, kCastUnknown);
            table[static_cast<size_t>(number)] =
                t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kCastNone;
        }
        return t;
    }
}

template <class T> T* component_as(Component* c) {
    return c->alive() ? component_kind<T>(c) : nullptr;
}
} // namespace detail

template <class T> T* Component::get_component() const {
    return object_->template get_component<T>();
}
} // namespace engine
