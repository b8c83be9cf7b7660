// How a surface looks: a colour, an optional picture painted by the game, and the sky's gradient.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/picture.h"

namespace engine {

// The three bands of a sky: straight up, at the horizon, straight down.
struct SkyGradient {
    Color top{0.25f, 0.55f, 0.95f, 1.0f};
    Color horizon{0.80f, 0.90f, 1.00f, 1.0f};
    Color bottom{0.45f, 0.50f, 0.55f, 1.0f};
    // Colour seen along a direction (any length; zero looks at the horizon).
    Color color_at(Vec3 direction) const;
};

// Materials are designer assets shared by every renderer that shows them (shared_ptr<Material>):
// changing one changes them all, which is how the game swaps a ball's look by handing over another.
struct Material {
    std::string name;
    Color color = colors::white;
    std::shared_ptr<const PictureSource> picture; // multiplied by colour; null = plain colour
    // Set on a material meant for the sky; a sky material without it is drawn in its flat colour.
    std::optional<SkyGradient> sky;

    static std::shared_ptr<Material> make(std::string name, Color color,
                                          std::shared_ptr<const PictureSource> picture = nullptr);
    static std::shared_ptr<Material> make_sky(std::string name, SkyGradient gradient);
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
