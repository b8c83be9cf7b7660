// The lose screen: the same sub-level again, home or the shop.
#pragma once

#include "flow/Game_Base_State.h"

// FIXME(match): the entry log line, the analytics result event and execute_GO_Shop come with the
// result screens.
class Game_Lose_State : public Game_Base_State {
public:
    explicit Game_Lose_State(UiList ui);

    const char* name() const override { return "Game_Lose_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;

    UiList Ui_State;
};
