// Primitive props with a material of their colour and, when solid, a collider of their shape.
#include "content/props.h"

#include "content/game_assets.h"
#include "content/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"

namespace content {

engine::SceneObject& add_prop(engine::Scene& scene, engine::SceneObject* parent, const PropData& prop) {
    engine::SceneObject& o = scene.create_object(prop.name, parent);
    o.transform().set_local_position(prop.position);
    o.transform().set_local_rotation(engine::from_euler(prop.rotation));
    o.transform().set_local_scale(prop.scale);
    o.add_component<engine::MeshRenderer>(prop.shape, material_for(prop.color));
    if (!prop.solid) return o;
    o.set_layer(layers::level);
    // Colliders are sized in the object's own units: the object's scale makes them fit the mesh.
    switch (prop.shape) {
    case engine::PrimitiveShape::sphere:
        o.add_component<engine::SphereCollider>();
        break;
    case engine::PrimitiveShape::capsule:
        o.add_component<engine::CapsuleCollider>();
        break;
    case engine::PrimitiveShape::plane:
        o.add_component<engine::BoxCollider>().set_size({10.0f, 0.01f, 10.0f});
        break;
    case engine::PrimitiveShape::cylinder:
        o.add_component<engine::BoxCollider>().set_size({1.0f, 2.0f, 1.0f});
        break;
    default:
        o.add_component<engine::BoxCollider>();
        break;
    }
    return o;
}

} // namespace content
