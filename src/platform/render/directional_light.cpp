// DirectionalLight: its direction and the scene lookup.
#include "platform/render/directional_light.h"

#include "platform/scene/scene.h"

namespace engine {

Vec3 DirectionalLight::direction() const {
    return transform().forward();
}

DirectionalLight* DirectionalLight::main(const Scene& scene) {
    for (DirectionalLight* l : scene.objects_of_type<DirectionalLight>())
        if (l->enabled()) return l;
    return nullptr;
}

} // namespace engine
