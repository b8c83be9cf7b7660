// The normal mode: the three players race to light all their score marks.
#pragma once

#include "flow/Game_Base_State.h"

class Game_NormalMode_State : public Game_Base_State {
public:
    explicit Game_NormalMode_State(UiList ui);

    const char* name() const override { return "Game_NormalMode_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;
    int Player_Scored(int id, int score_Count, bool isMainPlayer) override;

    // The decided match: results, jingle, then the win or lose screen.
    engine::Routine end_mode();

    UiList Ui_State;
    GameManager* monoBehaviour = nullptr; // hosts the mode's routines
    bool is_Tutorial = false;
    engine::WaitForSeconds forSeconds{1.5f}; // the pause before the result screen, reused by every match
};
