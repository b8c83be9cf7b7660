// The sun: a light that shines along its object's forward direction, with an ambient fill.
#pragma once

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    // Light that reaches faces turned away from the sun, so shadows are never black.
    Color ambient{0.45f, 0.48f, 0.55f, 1.0f};

    Vec3 direction() const;
    // The first enabled light of the scene, or null.
    static DirectionalLight* main(const Scene& scene);
};

} // namespace engine
