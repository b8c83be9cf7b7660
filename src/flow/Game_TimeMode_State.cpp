// The timed mode: everybody throws against a countdown; eight hits end the match at once.
#include "flow/Game_TimeMode_State.h"

#include <string>
#include <utility>

#include "flow/GameManager.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_Win_State.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "score/Match_Notice.h"
#include "score/Score_Manager.h"
#include "support/I_Player.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr int kWinningHits = 8;
constexpr int kCoinsPerHit = 20;
const engine::Color kTieColor{1.0f, 0.85f, 0.3f, 1.0f};

void show_timer(bool on) {
    Ui_Manager::instance->timer_txt->object().set_active(on);
}
} // namespace

Game_TimeMode_State::Game_TimeMode_State(UiList ui)
    : Ui_State(std::move(ui)), monoBehaviour(GameManager::instance) {}

void Game_TimeMode_State::EnterState() {
    // Play and the countdown wait for the panel to close, which enters this state again.
    is_Tutorial = show_first_play_tutorial();
    if (is_Tutorial) {
        is_Tutorial = false;
        return;
    }
    start_throwing(*monoBehaviour);
    timer_Co = monoBehaviour->start_routine(Timer_execution());
    send_progression(engine::sdk::ProgressionStatus::start,
                     "Game Start TIME MODE  LEVEL  " + std::to_string(GameManager::m_Level_Id) +
                         "  SUBLevel  " + std::to_string(GameManager::m_Sub_Level_Id));
}

void Game_TimeMode_State::Disable_UI() {
    set_screen_active(Ui_State, false);
}

void Game_TimeMode_State::enable_UI() {
    set_screen_active(Ui_State, true);
}

engine::Routine Game_TimeMode_State::Timer_execution() {
    const engine::Time& clock = monoBehaviour->world().time();
    float Remaining_Time = 0.0f; // in truth the time elapsed in this run
    const float start_Time = static_cast<float>(clock.time);
    const float Max_Time = Ui_Manager::instance->Max_Time;
    engine::Text& timer_txt = *Ui_Manager::instance->timer_txt;
    show_timer(true);
    // The test uses the time measured before the wait, so the run ends on the first frame after
    // the full time has passed, and the last second shows 0.
    while (Remaining_Time < Max_Time) {
        Remaining_Time = static_cast<float>(clock.time) - start_Time;
        timer_txt.text = std::to_string(static_cast<int>(Max_Time - Remaining_Time));
        co_await engine::end_of_frame;
    }
    show_timer(false);
    co_await Set_Winner(GameManager::Players_Instances);
}

int Game_TimeMode_State::Player_Scored(int id, int score_Count, bool isMainPlayer) {
    const int score = score_Count + 1;
    if (score != kWinningHits) return score;
    Game_Base_State* target = GameManager::Lose_Game_State;
    if (isMainPlayer) {
        if (Score_Manager::instance) Score_Manager::instance->reset_ui(kWinningHits * kCoinsPerHit);
        target = GameManager::Win_Game_State;
    }
    monoBehaviour->start_routine(end_mode(id, target));
    return score;
}

engine::Routine Game_TimeMode_State::Set_Winner(std::vector<I_Player*> Player_instance) {
    const int p0 = Player_instance.at(0)->R_score_Count();
    const int p1 = Player_instance.at(1)->R_score_Count();
    const int p2 = Player_instance.at(2)->R_score_Count();
    if (p1 < p0 || p1 < p2) {
        // Equal opponents hand the win to the first one.
        monoBehaviour->start_routine(end_mode(p0 < p2 ? 2 : 0, GameManager::Lose_Game_State));
        co_return;
    }
    if (p1 == p0 || p1 == p2) {
        // A shared lead plays on with the full time again; nobody's throw is interrupted. The
        // players are told why the clock is back.
        if (Match_Notice::instance)
            Match_Notice::instance->Show(
                "Tie! +" + std::to_string(static_cast<int>(Ui_Manager::instance->Max_Time)) + " s",
                kTieColor);
        co_await Timer_execution();
        co_return;
    }
    if (Score_Manager::instance) Score_Manager::instance->reset_ui(p1 * kCoinsPerHit);
    monoBehaviour->start_routine(end_mode(GameManager::mainPlayer, GameManager::Win_Game_State));
}

engine::Routine Game_TimeMode_State::end_mode(int id, Game_Base_State* state) {
    // Stopped first, so a countdown that runs out meanwhile decides nothing more.
    monoBehaviour->stop_routine(timer_Co);
    show_timer(false);
    GameManager::WinnerGame = true;
    GameManager::Winner_Id = id;
    End_Modes_Game(id, GameManager::Players_Instances, *monoBehaviour);
    play_jingle(state == GameManager::Win_Game_State ? 1 : 0);
    co_await waitFor;
    GameManager::transition_To_State(state);
}
