// The main menu: the screen the game opens on and comes home to.
#include "flow/Game_MainMenu_State.h"

#include <utility>

#include "platform/core/log.h"

Game_MainMenu_State::Game_MainMenu_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_MainMenu_State::EnterState() {
    engine::log::info("we are in the   <color=green>MAIN MENU STATE</color>");
}

void Game_MainMenu_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_MainMenu_State::enable_UI() {
    engine::log::info("enable here");
    slide_in(Ui_State);
}
