// The bonus mode: the human player throws eight balls alone at the end of every level.
#pragma once

#include "flow/Game_Base_State.h"

// It has no screen list: its screen is the bonus overlay, which it shows and hides itself. The
// match ends when the thrower has resolved its last ball and calls End_Modes_Game; there is no
// losing outcome.
class Game_BonusMode_State : public Game_Base_State {
public:
    Game_BonusMode_State();

    const char* name() const override { return "Game_BonusMode_State"; }
    void EnterState() override;
    void Disable_UI() override;
    int Player_Scored(int id, int score_Count, bool isMainPlayer) override;
    void Count_shoot() override;
    void End_Modes_Game(int id, const std::vector<I_Player*>& P_Instances, engine::Component& t) override;

    // The decided bonus match: the jingle, then the win screen.
    engine::Routine end_mode(int id);

    GameManager* monoBehaviour = nullptr; // hosts the mode's routines
    bool is_Tutorial = true;
    int shoot_count = 0;
    engine::WaitForSeconds waitFor{1.0f}; // the pause before the win screen
};
