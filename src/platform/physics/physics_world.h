// The physics service: Bullet behind our components, stepped in the fixed step.
//
// Each fixed step (0.02 s of scaled time), after the fixed ticks:
//   1. colliders and bodies added, changed or re-activated since the last step join the world
//      where their transforms say; statics moved by game code move as kinematic bodies with the
//      velocity of that motion; bodies whose transform game code set are teleported there;
//   2. move-position targets are swept for the first solid on the way and driven;
//   3. the world is simulated (gravity (0, -9.81, 0) unless changed);
//   4. bodies write their poses back to their transforms; every dynamic body's path of this step
//      is swept for the trigger volumes it crossed, so a thin trigger is never skipped;
//   5. contacts that began in this step are queued and then dispatched, trigger-enter and
//      collision-enter, to every component of both objects (the rigid body's side first),
//      never from inside Bullet. Objects that are inactive (or destroyed) by the time their
//      turn comes get nothing. Both sides are told even if a component is disabled.
// Trigger pairs need a rigid body on one side (dynamic or kinematic); collision pairs need a
// dynamic one. A pair reports again only after it has been apart for a step.
#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/world.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    // Whether ray casts hit trigger volumes. Default false: an aiming ray sees through them.
    bool queries_hit_triggers() const { return queries_hit_triggers_; }
    void set_queries_hit_triggers(bool hit) { queries_hit_triggers_ = hit; }

    // The closest collider on an active object of a layer in `mask` along the ray.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float max_distance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = LayerMask::everything());

    // One step of dt seconds at scene time `now` (what fixed_step runs; benchmarks call it).
    void simulate(float dt, double now);
    void fixed_step(World& world) override;

    // The layer collision table: two layers told apart never touch, raise no contact callbacks
    // and do not stop each other's move_position sweeps (ray casts keep using their masks).
    // Every pair of layers collides until told otherwise.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    size_t body_count() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void add(Collider& collider);
    void remove(Collider& collider);
    void changed(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void changed(Rigidbody& body);
    Vec3 velocity_of(const Rigidbody& body) const;
    Vec3 angular_velocity_of(const Rigidbody& body) const;
    void push_state(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
    bool queries_hit_triggers_ = false;
};

} // namespace engine
