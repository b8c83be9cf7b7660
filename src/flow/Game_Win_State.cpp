// The win screen: the coins of a won match, then the next match, home or the shop.
#include "flow/Game_Win_State.h"

#include <string>
#include <utility>

#include "flow/GameManager.h"
#include "platform/core/log.h"
#include "support/I_Player.h"

Game_Win_State::Game_Win_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_Win_State::EnterState() {
    engine::log::info("we are in the   <color=green>WIN STATE</color>");
    // The winner's result has already saved the progress, so this names the sub-level that
    // follows the one won.
    send_progression(engine::sdk::ProgressionStatus::complete,
                     std::string("Game WIN ") + GameManager::Previous_State->name() + " LEVEL " +
                         std::to_string(GameManager::m_Level_Id) + " SUBLevel" +
                         std::to_string(GameManager::m_Sub_Level_Id));
}

void Game_Win_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_Win_State::enable_UI() {
    slide_in(Ui_State);
}

void Game_Win_State::execute_GO_Shop(const std::vector<I_Player*>& P_I) {
    GameManager::instance->Data_Player();
    GameManager::Winner_Id = -1;
    GameManager::WinnerGame = false;
    for (I_Player* player : P_I)
        player->win_to_mainmenu();
}
