// The bonus mode: the human player throws eight balls alone at the end of every level.
#pragma once

#include "flow/Game_Base_State.h"

// It has no screen list: its screen is the bonus display, which it shows and hides itself.
// FIXME(match): EnterState, Player_Scored, Count_shoot, End_Modes_Game and end_mode come with
// the match rules.
class Game_BonusMode_State : public Game_Base_State {
public:
    Game_BonusMode_State();

    const char* name() const override { return "Game_BonusMode_State"; }
    void EnterState() override;
    void Disable_UI() override;

    GameManager* monoBehaviour = nullptr; // hosts the mode's routines
    bool is_Tutorial = true;
    int shoot_count = 0;
    engine::WaitForSeconds waitFor{1.0f}; // the pause before the win screen
};
