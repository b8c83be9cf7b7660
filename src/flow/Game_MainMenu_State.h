// The main menu: the screen the game opens on and comes home to.
#pragma once

#include "flow/Game_Base_State.h"

class Game_MainMenu_State : public Game_Base_State {
public:
    explicit Game_MainMenu_State(UiList ui);

    const char* name() const override { return "Game_MainMenu_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;

    UiList Ui_State;
};
