// The timed mode: everybody throws against a countdown; eight hits end the match at once.
#pragma once

#include "flow/Game_Base_State.h"

// FIXME(match): EnterState's tutorial and countdown, Timer_execution, Player_Scored, Set_Winner
// and end_mode come with the match rules.
class Game_TimeMode_State : public Game_Base_State {
public:
    explicit Game_TimeMode_State(UiList ui);

    const char* name() const override { return "Game_TimeMode_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;

    UiList Ui_State;
    GameManager* monoBehaviour = nullptr; // hosts the mode's routines
    engine::RoutineHandle timer_Co;       // the countdown now running on monoBehaviour
    bool is_Tutorial = false;
    engine::WaitForSeconds waitFor{1.0f}; // the pause before the result screen
};
