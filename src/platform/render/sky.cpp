// Sky: the default gradient and the flat-colour fallback.
#include "platform/render/sky.h"

namespace engine {

namespace {
MaterialPtr default_sky() {
    return Material::make_sky("Default Sky", SkyGradient{});
}
} // namespace

Sky::Sky() : material_(default_sky()) {}

void Sky::set_material(MaterialPtr material) {
    material_ = material ? std::move(material) : default_sky();
}

SkyGradient Sky::gradient() const {
    if (material_->sky) return *material_->sky;
    const Color c = material_->color;
    return SkyGradient{c, c, c};
}

} // namespace engine
