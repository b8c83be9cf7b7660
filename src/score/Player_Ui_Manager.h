// A player's look: an opponent's floating name, flag and body material, or the human player's random body.
#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "support/Player_OBject.h"

namespace engine {
class Canvas;
class Image;
class MeshRenderer;
class Text3D;
} // namespace engine

class Player_Ui_Manager : public engine::Component {
public:
    // Configured: the display above an opponent's head and what it shows.
    engine::Canvas* Player_OverHead = nullptr;
    engine::Image* Player_Flag = nullptr;
    engine::Text3D* Floating_Name = nullptr;
    // Configured: the human player's own body, in a colour no identity wears. Unset, the human
    // player takes a random identity's body.
    engine::MaterialPtr human_body;

    // An opponent, at set-up and at every reset: dressed as random_Player. Does nothing for the
    // human player. Reset is part of the callers' contract but changes nothing here.
    void Set_Player_Visual(const Player_OBject& random_Player, bool ismainP, bool Reset,
                           engine::MeshRenderer* mesh);
    // The human player, once at set-up (Reset false): no overhead display, and the body of a
    // randomly chosen identity from the game manager's catalogue.
    void Set_Player_Visual(bool ismainP, bool Reset, engine::MeshRenderer* mesh);
};
