// The normal mode: the three players race to light all their score marks.
#include "flow/Game_NormalMode_State.h"

#include <string>
#include <utility>

#include "flow/GameManager.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_Win_State.h"
#include "platform/ui/image.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "support/I_Player.h"
#include "ui/Ui_Manager.h"

namespace {
// Coins offered for a won normal match, whatever the number of marks.
constexpr int kWinCoins = 20;
} // namespace

Game_NormalMode_State::Game_NormalMode_State(UiList ui)
    : Ui_State(std::move(ui)), monoBehaviour(GameManager::instance) {}

void Game_NormalMode_State::EnterState() {
    // Closing the first play's panel enters this state again, and play starts then.
    is_Tutorial = show_first_play_tutorial();
    if (is_Tutorial) {
        is_Tutorial = false;
        return;
    }
    start_throwing(*monoBehaviour);
    send_progression(engine::sdk::ProgressionStatus::start,
                     "Game Start NORMAL MODE  LEVEL  " + std::to_string(GameManager::m_Level_Id) +
                         "     SUBLevel  " + std::to_string(GameManager::m_Sub_Level_Id));
}

void Game_NormalMode_State::Disable_UI() {
    set_screen_active(Ui_State, false);
}

void Game_NormalMode_State::enable_UI() {
    set_screen_active(Ui_State, true);
    if (Ui_Manager::instance) Ui_Manager::instance->Scoring_Panel(true);
}

int Game_NormalMode_State::Player_Scored(int id, int score_Count, bool /*isMainPlayer*/) {
    const auto& marks = Ui_Manager::instance->m_Single_Player_Score[static_cast<size_t>(id)]->score_Image;
    marks[static_cast<size_t>(score_Count)]->set_enabled(true);
    // Only the first full row decides; a later hit in the same frame is refused by the players
    // themselves once WinnerGame is set.
    if (score_Count + 1 == static_cast<int>(marks.size()) && !GameManager::WinnerGame) {
        GameManager::WinnerGame = true;
        GameManager::Winner_Id = id;
        monoBehaviour->start_routine(end_mode());
    }
    return score_Count + 1;
}

engine::Routine Game_NormalMode_State::end_mode() {
    End_Modes_Game(GameManager::Winner_Id, GameManager::Players_Instances, *GameManager::instance);
    play_jingle(GameManager::Winner_Id == GameManager::mainPlayer ? 1 : 0);
    co_await forSeconds;
    if (Ui_Manager::instance) Ui_Manager::instance->Scoring_Panel(false);
    if (GameManager::Winner_Id != GameManager::mainPlayer) {
        GameManager::transition_To_State(GameManager::Lose_Game_State);
        co_return;
    }
    if (Score_Manager::instance) Score_Manager::instance->reset_ui(kWinCoins);
    GameManager::transition_To_State(GameManager::Win_Game_State);
}
