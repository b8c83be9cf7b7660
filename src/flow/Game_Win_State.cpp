// The win screen: the coins of a won match, then the next match, home or the shop.
#include "flow/Game_Win_State.h"

#include <utility>

Game_Win_State::Game_Win_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_Win_State::EnterState() {
    // FIXME(match): logs its entry and sends the analytics result event.
}

void Game_Win_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_Win_State::enable_UI() {
    slide_in(Ui_State);
}
