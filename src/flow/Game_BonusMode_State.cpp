// The bonus mode: the human player throws eight balls alone at the end of every level.
#include "flow/Game_BonusMode_State.h"

#include "flow/GameManager.h"

Game_BonusMode_State::Game_BonusMode_State() : monoBehaviour(GameManager::instance) {}

void Game_BonusMode_State::EnterState() {
    // FIXME(match): the entry log line, the first-play tutorial ("kik"), eight balls, the bonus
    // display and the analytics start event.
}

void Game_BonusMode_State::Disable_UI() {
    // FIXME(match): deactivates bonus_ui::instance's scene object once the bonus display lands.
}
