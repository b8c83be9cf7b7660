// A component that draws a primitive mesh with a material at its object's pose.
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace engine {

// What a renderer under a posed figure's object is worn on: it moves with the figure's head or its
// chest as the pose moves them (a hat nods with the head, a backpack leans with the body). None:
// it stays where its object stands (a marker on the ground).
enum class WornOn { none, head, chest };

// Drawn while its component is enabled and its object active. The material is shared with the
// designer's asset list; assign another one to change the look (the game's ball and body skins).
class MeshRenderer : public Component {
public:
    MeshRenderer() : MeshRenderer(PrimitiveShape::box, nullptr) {}
    MeshRenderer(PrimitiveShape shape, MaterialPtr mat) : material(std::move(mat)) { set_shape(shape); }

    MaterialPtr material;
    // A sphere that says so lays a soft round shadow on the ground under it (the game's balls).
    bool casts_shadow = false;
    WornOn worn_on = WornOn::none;
    bool visible() const { return is_active_and_enabled(); }

    PrimitiveShape shape() const { return shape_; }
    void set_shape(PrimitiveShape shape) {
        shape_ = shape;
        mesh_ = Mesh::primitive(shape);
    }
    const Mesh& mesh() const { return *mesh_; }

private:
    PrimitiveShape shape_ = PrimitiveShape::box;
    std::shared_ptr<const Mesh> mesh_;
};

} // namespace engine
