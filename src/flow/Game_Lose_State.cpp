// The lose screen: the same sub-level again, home or the shop.
#include "flow/Game_Lose_State.h"

#include <utility>

Game_Lose_State::Game_Lose_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_Lose_State::EnterState() {
    // FIXME(match): logs its entry and sends the analytics result event.
}

void Game_Lose_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_Lose_State::enable_UI() {
    slide_in(Ui_State);
}
