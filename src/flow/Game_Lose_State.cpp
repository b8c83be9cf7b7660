// The lose screen: the same sub-level again, home or the shop.
#include "flow/Game_Lose_State.h"

#include <string>
#include <utility>

#include "flow/GameManager.h"
#include "platform/core/log.h"
#include "support/I_Player.h"

// Reports the lost match as a failed progression on entry and slides its elements in and out
// through the shared base helpers. Leaving for the shop clears the match result that the modes
// set.
Game_Lose_State::Game_Lose_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_Lose_State::EnterState() {
    engine::log::info("we are in the   <color=green>GAME OVER STATE</color>");
    // Previous_State is read for the name of the lost mode, so it must be set before this state is
    // entered.
    send_progression(engine::sdk::ProgressionStatus::fail,
                     std::string("Game Over ") + GameManager::Previous_State->name() + "  LEVEL  " +
                         std::to_string(GameManager::m_Level_Id) + "  SUBLevel  " +
                         std::to_string(GameManager::m_Sub_Level_Id));
}

void Game_Lose_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_Lose_State::enable_UI() {
    slide_in(Ui_State);
}

void Game_Lose_State::execute_GO_Shop(const std::vector<I_Player*>& P_I) {
    GameManager::instance->Data_Player();
    // No player has id -1. Normal mode decides a match only while WinnerGame is false, so both are
    // cleared together.
    GameManager::Winner_Id = -1;
    GameManager::WinnerGame = false;
    // This also hides the opponents for the shop view.
    for (I_Player* player : P_I)
        player->GameOver_To_ShopUi();
}
