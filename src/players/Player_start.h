// A spawn point: when it starts, it builds the character of the player that stands there.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

class Player_start : public engine::Component {
public:
    bool start_main_palyer = false;
    std::vector<engine::Template> players_prefabs; // index 0 is the opponent's character
    int id_Item = 0;                               // the human player's character in players_prefabs

protected:
    void on_start() override;
};
