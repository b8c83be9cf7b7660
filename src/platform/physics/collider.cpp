// Colliders joining and leaving the physics with their object's activation.
#include "platform/physics/collider.h"

#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

// Keeps a collider registered with its world's PhysicsWorld while it is enabled, and passes edits
// on so that its object's bodies are torn down at once and rebuilt at the next step or ray cast.
// Ids count up from 1, so contact pairs can be kept by id instead of by pointer.
std::uint64_t Collider::next_id() {
    static std::uint64_t id = 0;
    return ++id;
}

void Collider::set_trigger(bool trigger) {
    if (trigger == is_trigger_) return;
    is_trigger_ = trigger;
    shape_changed();
}

void Collider::set_material(PhysicMaterial material) {
    material_ = material;
    shape_changed();
}

void Collider::set_center(Vec3 center) {
    center_ = center;
    shape_changed();
}

Rigidbody* Collider::attached_rigidbody() const {
    Rigidbody* body = get_component<Rigidbody>();
    return body && body->enabled() ? body : nullptr;
}

void Collider::on_enable() {
    physics_ = &world().service<PhysicsWorld>();
    physics_->add(*this);
}

void Collider::on_disable() {
    if (physics_) physics_->remove(*this);
    physics_ = nullptr;
}

// physics_ is null before on_enable and after on_disable; an edit made then is just stored, and
// the next add builds from it.
void Collider::shape_changed() {
    if (physics_) physics_->changed(*this);
}

SceneObject& Collision::object() const {
    return collider->object();
}
Rigidbody* Collision::rigidbody() const {
    return collider->attached_rigidbody();
}
SceneObject& RaycastHit::object() const {
    return collider->object();
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider->attached_rigidbody();
}

} // namespace engine
