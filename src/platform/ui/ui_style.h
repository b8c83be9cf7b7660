// The toolkit's house style: how controls and panels are drawn unless an image says otherwise.
#pragma once

#include "platform/core/math.h"

namespace engine {

// Read by the draw list once per frame. Every button and text field picks these up, so screens
// built anywhere in the game share one look; an Image can still set its own corners and shadow.
struct UiStyle {
    // A control's image: corner radius as a share of its shorter side (0.5 = a pill).
    float control_corner = 0.3f;
    bool control_shadow = true;
    // A pressed control (its image and everything on it) is drawn this much smaller.
    float pressed_scale = 0.94f;
    // The soft shadow under rounded boxes, in canvas units.
    Vec2 shadow_offset{0.0f, -10.0f};
    float shadow_softness = 14.0f;
    float shadow_alpha = 0.28f;
};

UiStyle& ui_style();

} // namespace engine
