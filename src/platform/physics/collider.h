// The base of every collider: trigger flag, material, centre, and the shape it hands the physics.
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/physics/physic_material.h"
#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collider on an object with a Rigidbody is part of that body (triggers excepted: they stay
// volumes of their own that follow the object). Any other collider is static; when game code
// moves its transform it becomes a kinematic body that carries its motion into contacts.
// Colliders on children do not join a parent's Rigidbody. Shapes follow the object's scale.
class Collider : public Component {
public:
    struct Shape {
        enum class Kind { box, sphere, capsule, plane } kind = Kind::box;
        Vec3 size{1.0f};     // box
        float radius = 0.5f; // sphere, capsule
        float height = 2.0f; // capsule, end to end
        int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    };

    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void set_material(PhysicMaterial material);
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);

    // The enabled Rigidbody on this object, if any.
    Rigidbody* attached_rigidbody() const;
    virtual Shape shape() const = 0;

    std::uint64_t physics_id() const { return id_; }

protected:
    void on_enable() override;
    void on_disable() override;
    // Subclasses call it when their shape changes.
    void shape_changed();

private:
    bool is_trigger_ = false;
    PhysicMaterial material_;
    Vec3 center_{0.0f};
    std::uint64_t id_ = next_id();
    PhysicsWorld* physics_ = nullptr;
    static std::uint64_t next_id();
};

} // namespace engine
