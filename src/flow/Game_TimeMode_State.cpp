// The timed mode: everybody throws against a countdown; eight hits end the match at once.
#include "flow/Game_TimeMode_State.h"

#include <utility>

#include "flow/GameManager.h"

Game_TimeMode_State::Game_TimeMode_State(UiList ui)
    : Ui_State(std::move(ui)), monoBehaviour(GameManager::instance) {}

void Game_TimeMode_State::EnterState() {
    // FIXME(match): the first-play tutorial ("xamp"), then play, the countdown in timer_Co and
    // the analytics start event.
}

void Game_TimeMode_State::Disable_UI() {
    set_screen_active(Ui_State, false);
}

void Game_TimeMode_State::enable_UI() {
    set_screen_active(Ui_State, true);
}
