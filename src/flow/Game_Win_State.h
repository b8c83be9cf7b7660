// The win screen: the coins of a won match, then the next match, home or the shop.
#pragma once

#include "flow/Game_Base_State.h"

class Game_Win_State : public Game_Base_State {
public:
    explicit Game_Win_State(UiList ui);

    const char* name() const override { return "Game_Win_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;
    void execute_GO_Shop(const std::vector<I_Player*>& P_I) override;

    UiList Ui_State;
};
