// The scene's sky: the material drawn behind everything, replaceable while the game runs.
#pragma once

#include "platform/render/material.h"
#include "platform/world.h"

namespace engine {

// A world service (world.service<Sky>()) rather than a component: there is one sky per scene
// and the game sets it from whichever component wants to. Starts with a default daytime gradient.
class Sky : public Subsystem {
public:
    Sky();

    const MaterialPtr& material() const { return material_; }
    // Null puts the default back.
    void set_material(MaterialPtr material);
    // The gradient the renderer draws: the material's, or its flat colour in all three bands.
    SkyGradient gradient() const;
    Color color_at(Vec3 direction) const { return gradient().color_at(direction); }

private:
    MaterialPtr material_;
};

} // namespace engine
