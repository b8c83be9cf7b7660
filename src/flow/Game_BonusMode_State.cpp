// The bonus mode: the human player throws eight balls alone at the end of every level.
#include "flow/Game_BonusMode_State.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/Game_Win_State.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "score/bonus_ui.h"
#include "support/I_Player.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr int kBalls = 8;
constexpr int kPointsPerHit = 20;
// The first ball waits for the "BONUS!" banner to pass: a swipe made under it would be lost to it.
engine::Routine grant_after_intro(I_Player& player) {
    while (bonus_ui::instance && bonus_ui::instance->intro_running())
        co_await engine::end_of_frame;
    player.MainPlayer_CanShoot(true);
}
} // namespace

Game_BonusMode_State::Game_BonusMode_State() : monoBehaviour(GameManager::instance) {}

void Game_BonusMode_State::EnterState() {
    engine::log::info("we are in the   <color=green>BONUS MODE</color>");
    // The overlay and the throws wait for the panel to close, which enters this state again.
    is_Tutorial = show_first_play_tutorial();
    if (is_Tutorial) {
        is_Tutorial = false;
        return;
    }
    shoot_count = 0;
    GameManager::instance->m_bonus_end = false;
    // The opponents were hidden by level_type and sit this round out.
    // Showing the overlay resets its score and icons and plays its intro; the human player may
    // throw once the intro's banner has gone.
    if (bonus_ui::instance) bonus_ui::instance->object().set_active(true);
    I_Player& human = *GameManager::Players_Instances.at(static_cast<size_t>(GameManager::mainPlayer));
    start_for_player(*GameManager::instance, human, grant_after_intro(human));
    send_progression(engine::sdk::ProgressionStatus::start,
                     "Game Start BONUS MODE   LEVEL  " + std::to_string(GameManager::m_Level_Id) +
                         "  SUBLevel  " + std::to_string(GameManager::m_Sub_Level_Id));
}

void Game_BonusMode_State::Disable_UI() {
    hide_bonus_screen();
}

int Game_BonusMode_State::Player_Scored(int /*id*/, int score_Count, bool /*isMainPlayer*/) {
    const int score = score_Count + 1;
    if (bonus_ui::instance) bonus_ui::instance->score_bonus->text = std::to_string(score * kPointsPerHit);
    return score;
}

void Game_BonusMode_State::Count_shoot() {
    const int before = shoot_count;
    shoot_count = before + 1;
    // The icons are used up from the last one down.
    if (bonus_ui::instance) bonus_ui::instance->ball_black(kBalls - 1 - before);
    if (shoot_count == kBalls && !GameManager::instance->m_bonus_end) {
        GameManager::instance->m_bonus_end = true;
        shoot_count = 0;
    }
}

void Game_BonusMode_State::End_Modes_Game(int id, const std::vector<I_Player*>& P_Instances,
                                          engine::Component& /*t*/) {
    engine::log::info("End mode game From Bonus Mode");
    monoBehaviour->start_routine(end_mode(id));
    hide_bonus_screen();
    // The hidden opponents play no result; the human player wins, and its win saves the progress.
    for (I_Player* player : P_Instances)
        if (player->r_GameObject()->active_in_hierarchy())
            start_for_player(*monoBehaviour, *player, player->Player_End_Result(id));
    for (I_Player* player : P_Instances)
        player->MainPlayer_CanShoot(false);
}

engine::Routine Game_BonusMode_State::end_mode(int id) {
    GameManager::WinnerGame = true;
    GameManager::Winner_Id = id;
    play_jingle(1);
    co_await waitFor;
    GameManager::transition_To_State(GameManager::Win_Game_State);
}
