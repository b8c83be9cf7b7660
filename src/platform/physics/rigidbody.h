// A rigid body: mass, velocities, gravity switch, kinematic flag and move-position.
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;

// The body is the union of the (non-trigger) colliders on its object. After every fixed step the
// physics writes the body's pose to the transform; setting the transform from game code
// teleports the body at the next step. Angular velocity is in radians per second about the
// world axes. While the object is inactive the body is out of the world and keeps its values.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void set_mass(float mass);
    Vec3 velocity() const;
    void set_velocity(Vec3 velocity);
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 radians_per_second);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool use);
    bool is_kinematic() const { return is_kinematic_; }
    void set_kinematic(bool kinematic);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);

    // In the next fixed step the body travels from where it is to `target` (stopping short at the
    // first solid collider on the way, which raises the collision callbacks); every trigger on
    // the way raises its trigger callbacks. Its own velocity is left as it was, plus any push a
    // contact gave it. The last call before the step wins.
    void move_position(Vec3 target);
    std::optional<Vec3> pending_move() const { return move_target_; }

protected:
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1.0f;
    Vec3 velocity_{0.0f};
    Vec3 angular_velocity_{0.0f};
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    std::optional<Vec3> move_target_;
    PhysicsWorld* physics_ = nullptr;
    void* body_ = nullptr; // the physics' own record, while the body is in the world
};

} // namespace engine
