// Graphic: the colour a renderer draws with.
#include "platform/ui/graphic.h"

namespace engine {

Color Graphic::draw_color() const {
    return {color.r * state_tint_.r, color.g * state_tint_.g, color.b * state_tint_.b,
            color.a * state_tint_.a};
}

} // namespace engine
