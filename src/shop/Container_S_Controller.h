// One shop page: its nine item buttons, its rest position, and how it follows a drag or turns.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

class Button_Infos;

// The shop controller places the page and drives it; a page only moves along its local x.
class Container_S_Controller : public engine::Component {
public:
    std::vector<Button_Infos*> Childs; // configured: the nine item buttons, in slot order
    engine::Vec3 position_ref{0.0f};   // the rest position

    // At once to the rest position one screen width further along `direction`, which becomes
    // the new rest position.
    void moveposition_up(int direction);
    // One frame of a drag, kept within `deadzone` of the rest position.
    void moveposition_(int direction, float speed, float deadzone);
    // Back to the rest position at once, with a short tween that settles there.
    void reset_pos();

    // How far one screen width is in the page's local units. Pages on the screen canvas live in
    // canvas units, which are not pixels on most screens; a page outside any canvas counts
    // pixels.
    static float screen_width_units(const engine::SceneObject& page);

protected:
    void on_start() override;

private:
    // Stops the page's own tweens (the settle of a snap-back) before it moves again.
    void stop_settling();
};
