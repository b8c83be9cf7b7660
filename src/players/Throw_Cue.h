// The human player's "you may throw" cue: the ring under its feet lights up and breathes while a
// swipe would be accepted, and rests dim otherwise.
#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace engine {
class MeshRenderer;
}
class Player_Controller;

class Throw_Cue : public engine::Component {
public:
    // ---- configured ----
    Player_Controller* player = nullptr;
    engine::MeshRenderer* ring = nullptr;
    engine::MaterialPtr ready_look; // the ring while a swipe would throw
    engine::MaterialPtr idle_look;  // the ring the rest of the time

    // The same rule the swipe goes by: permission granted, no winner yet, the shop closed.
    bool ready() const;

protected:
    void on_start() override;
    void on_update() override;

private:
    engine::Vec3 rest_scale_{1.0f};
};
