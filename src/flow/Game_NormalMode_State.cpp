// The normal mode: the three players race to light all their score marks.
#include "flow/Game_NormalMode_State.h"

#include <utility>

#include "flow/GameManager.h"

Game_NormalMode_State::Game_NormalMode_State(UiList ui)
    : Ui_State(std::move(ui)), monoBehaviour(GameManager::instance) {}

void Game_NormalMode_State::EnterState() {
    // FIXME(match): the first-play tutorial ("fret"), then the human player may throw, the
    // opponents' AI_Shoot routines start and the analytics start event is sent.
}

void Game_NormalMode_State::Disable_UI() {
    set_screen_active(Ui_State, false);
}

void Game_NormalMode_State::enable_UI() {
    set_screen_active(Ui_State, true);
    // FIXME(match): then Ui_Manager::instance->Scoring_Panel(true), all marks present and unlit.
}
