// The base of what a canvas draws: a colour with alpha and whether touches stop on it.
#pragma once

#include "platform/scene/component.h"

namespace engine {

// Drawn, and hit by touches, while it is enabled on an active object under an active canvas.
// The colour's alpha plays no part in hit tests: a clear image is the usual invisible touch
// area. What is drawn is `color` times the state tint of the control using it as its target,
// so a button's pressed or disabled look never fights the game's colour tweens.
class Graphic : public Component {
public:
    Color color = colors::white;
    // Touches stop on the top-most raycast target; that element's control (on it or on a
    // parent) handles them.
    bool raycast_target = true;

    Color state_tint() const { return state_tint_; }
    // Written by the control whose target this is (Button, InputField).
    void set_state_tint(Color tint) { state_tint_ = tint; }
    Color draw_color() const;

private:
    Color state_tint_ = colors::white;
};

} // namespace engine
