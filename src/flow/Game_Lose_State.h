// The lose screen: the same sub-level again, home or the shop.
#pragma once

#include "flow/Game_Base_State.h"

class Game_Lose_State : public Game_Base_State {
public:
    explicit Game_Lose_State(UiList ui);

    const char* name() const override { return "Game_Lose_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;
    void execute_GO_Shop(const std::vector<I_Player*>& P_I) override;

    UiList Ui_State;
};
