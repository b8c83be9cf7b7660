// Material makers and the sky gradient's lookup.
#include "platform/render/material.h"

#include <cmath>

namespace engine {

Color SkyGradient::color_at(Vec3 direction) const {
    const Vec3 d = normalize(direction);
    // Blends by the sine of the elevation, so the horizon band is as wide as it looks from the ground.
    if (d.y >= 0.0f) return lerp(horizon, top, d.y);
    return lerp(horizon, bottom, -d.y);
}

std::shared_ptr<Material> Material::make(std::string name, Color color,
                                         std::shared_ptr<const PictureSource> picture) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->picture = std::move(picture);
    return m;
}

std::shared_ptr<Material> Material::make_sky(std::string name, SkyGradient gradient) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = gradient.horizon;
    m->sky = gradient;
    return m;
}

} // namespace engine
