// Keeps the play view on the whole match: the three players (feet to names) and the target stay
// in frame however far the players have stepped back.
#pragma once

#include "platform/scene/component.h"

namespace engine {
class VirtualCamera;
}

class Match_Framing : public engine::Component {
public:
    // ---- configured ----
    engine::VirtualCamera* view = nullptr; // the play view
    float name_height = 3.0f;              // above a player's feet: its floating name must show
    float target_height = 2.6f;            // above the target's foot: its ball

protected:
    void on_update() override;
};
