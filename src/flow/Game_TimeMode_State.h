// The timed mode: everybody throws against a countdown; eight hits end the match at once.
#pragma once

#include "flow/Game_Base_State.h"

class Game_TimeMode_State : public Game_Base_State {
public:
    explicit Game_TimeMode_State(UiList ui);

    const char* name() const override { return "Game_TimeMode_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;
    int Player_Scored(int id, int score_Count, bool isMainPlayer) override;
    engine::Routine Set_Winner(std::vector<I_Player*> Player_instance) override;

    // One run of the countdown, then the decision on the scores.
    engine::Routine Timer_execution();
    // The decided match: the countdown stops, results, jingle, then `state`.
    engine::Routine end_mode(int id, Game_Base_State* state);

    UiList Ui_State;
    GameManager* monoBehaviour = nullptr; // hosts the mode's routines
    // The countdown of this match. A restart after a shared lead runs nested inside it, so
    // stopping this handle stops whichever run is counting.
    engine::RoutineHandle timer_Co;
    bool is_Tutorial = false;
    engine::WaitForSeconds waitFor{1.0f}; // the pause before the result screen
};
