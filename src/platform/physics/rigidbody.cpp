// The rigid body's values, kept here while it is out of the world and pushed to the physics.
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/physics/physics_world.h"

namespace engine {

void Rigidbody::set_mass(float mass) {
    // Bullet takes a mass of zero to mean a static body, so zero and negative input is raised to
    // 0.0001.
    mass_ = std::max(mass, 0.0001f);
    changed();
}

Vec3 Rigidbody::velocity() const {
    // The live value needs both pointers: physics_ is set on enabling, but until body_ is filled
    // in the stored velocity answers.
    return physics_ && body_ ? physics_->velocity_of(*this) : velocity_;
}

void Rigidbody::set_velocity(Vec3 velocity) {
    velocity_ = velocity;
    if (physics_) physics_->push_state(*this);
}

Vec3 Rigidbody::angular_velocity() const {
    return physics_ && body_ ? physics_->angular_velocity_of(*this) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 radians_per_second) {
    angular_velocity_ = radians_per_second;
    if (physics_) physics_->push_state(*this);
}

void Rigidbody::set_use_gravity(bool use) {
    // Keep the current velocity: push_state writes the stored one.
    velocity_ = velocity();
    angular_velocity_ = angular_velocity();
    use_gravity_ = use;
    if (physics_) physics_->push_state(*this);
}

void Rigidbody::set_kinematic(bool kinematic) {
    // Setting the same value again must not reach changed(), which would report a change to the
    // physics for nothing.
    if (kinematic == is_kinematic_) return;
    is_kinematic_ = kinematic;
    changed();
}

void Rigidbody::set_drag(float drag) {
    drag_ = std::max(0.0f, drag);
    changed();
}

void Rigidbody::set_angular_drag(float drag) {
    angular_drag_ = std::max(0.0f, drag);
    changed();
}

void Rigidbody::move_position(Vec3 target) {
    move_target_ = target;
}

void Rigidbody::on_enable() {
    physics_ = &world().service<PhysicsWorld>();
    physics_->add(*this);
}

void Rigidbody::on_disable() {
    // The physics is told before its pointer is cleared. The pending move is dropped too, so a
    // later enable does not drive the body to an old target.
    if (physics_) physics_->remove(*this);
    physics_ = nullptr;
    move_target_.reset();
}

void Rigidbody::changed() {
    // Out of the world this does nothing; the setter has already stored its value in the field.
    if (physics_) physics_->changed(*this);
}

} // namespace engine
