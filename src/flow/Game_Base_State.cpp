// The base of the seven game states: spawning, starting a match, the fade between matches, the common end.
#include "flow/Game_Base_State.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/Game_MainMenu_State.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"
#include "players/Player_start.h"
#include "score/Score_Manager.h"
#include "score/bonus_ui.h"
#include "support/I_Player.h"
#include "support/Match_Modes.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

namespace {
constexpr int kPlayersRegisterFrames = 300; // five seconds at 60 frames a second
} // namespace

engine::Routine Game_Base_State::Player_Spawn(engine::Template prefab, std::vector<engine::Vec3> m_pos) {
    for (size_t i = 0; i < m_pos.size(); ++i) {
        engine::SceneObject& spawned = GameManager::instatitate_forbase(prefab, m_pos[i]);
        if (i != 1) continue;
        // The start point builds its character when it starts, after this frame's spawning.
        if (auto* start = spawned.get_component<Player_start>()) start->start_main_palyer = true;
    }
    // The players register from their own creation steps, in spawn order, which is what makes the
    // second one id 1. That takes a frame or two; a spawn point that builds nobody would keep the
    // menu waiting for ever, so the wait has an end, and the menu then offers no match.
    int frames = 0;
    while (GameManager::Players_Instances.size() < 3 && frames < kPlayersRegisterFrames) {
        co_await engine::end_of_frame;
        ++frames;
    }
    const size_t registered = GameManager::Players_Instances.size();
    if (registered != 3) {
        engine::log::error("the match cannot start: " + std::to_string(registered) +
                           " of the 3 players registered");
        co_return;
    }
    GameManager::instance->level_type();
}

engine::Routine Game_Base_State::Start_Party(std::vector<Single_Player_Score*> s_palyer_scor,
                                             std::vector<I_Player*> P_Instances) {
    // From the press on the menu is leaving: for these 0.1 s its shop button and a second press
    // of start do nothing. A shop opened now would be left behind by the match, with the
    // opponents hidden, the swipes ignored and no control on screen.
    GameManager::Screen_Leaving = GameManager::Leaving::start;
    Pre_Start_Party(s_palyer_scor, P_Instances);
    co_await engine::WaitForSeconds(0.1f);
    GameManager::Winner_Id = -1;
    GameManager::WinnerGame = false;
    // A win followed by the shop comes back to the menu without a fade, so the won sub-level's
    // successor may still be pending here; without this the match would replay the old mode and
    // scenery and the next win would skip a sub-level.
    GameManager* manager = GameManager::instance;
    if (manager->Change_Level || manager->Change_SubLevel) manager->prepare_next_match();
    GameManager::transition_To_State(GameManager::Next_State);
}

void Game_Base_State::Pre_Start_Party(const std::vector<Single_Player_Score*>& /*s_p_s*/,
                                      const std::vector<I_Player*>& P_I) {
    for (I_Player* player : P_I)
        player->Ball_Reset();
}

void Game_Base_State::End_Modes_Game(int id, const std::vector<I_Player*>& P_Instances,
                                     engine::Component& t) {
    engine::log::info("End mode game From base");
    hide_bonus_screen();
    for (I_Player* player : P_Instances) {
        start_for_player(t, *player, player->Player_End_Result(id));
        player->MainPlayer_CanShoot(false);
    }
}

int Game_Base_State::Player_Scored(int /*id*/, int /*score_Count*/, bool /*isMainPlayer*/) {
    engine::log::error("hapend here score player add");
    return 0;
}

engine::Routine Game_Base_State::fading(engine::Image* f_image, bool continuePlay, bool BackHome) {
    // The result screen is leaving: nothing on it takes a press until the next screen is on.
    GameManager::Screen_Leaving = GameManager::Leaving::fade;
    GameManager::Winner_Id = -1;
    // A match given up from the pause stays decided while the screen darkens: a ball that was in
    // the air, or a throw released now, must not win or lose it over the menu.
    GameManager::WinnerGame = GameManager::Match_Given_Up;
    f_image->object().set_active(true);
    co_await engine::tween_alpha(*f_image, 1.0f, 0.5f).completion();
    GameManager::WinnerGame = false;
    GameManager::Match_Given_Up = false;

    // Under the covered screen: the next mode, the scenery when the progress moved on, and the
    // players reset against it.
    GameManager::instance->prepare_next_match();
    GameManager::transition_To_State(continuePlay ? GameManager::Next_State
                                                  : GameManager::MainMenu_Game_State);
    if (BackHome && Score_Manager::instance) Score_Manager::instance->backHome_AddScore();

    co_await engine::WaitForSeconds(0.4f);
    co_await engine::tween_alpha(*f_image, 0.0f, 0.5f).completion();
    f_image->object().set_active(false);
}

void Game_Base_State::execute_GO_Shop(const std::vector<I_Player*>& /*P_I*/) {}

engine::Routine Game_Base_State::Set_Winner(std::vector<I_Player*> /*Player_instance*/) {
    engine::log::error("not ine Time state error");
    co_await engine::end_of_frame;
}

void Game_Base_State::set_screen_active(const UiList& ui, bool active) {
    for (engine::SceneObject* element : ui)
        element->set_active(active);
}

void Game_Base_State::slide_in(const UiList& ui) {
    Ui_Animation_Manager* animator = Ui_Animation_Manager::instance;
    if (!animator) return set_screen_active(ui, true);
    for (engine::SceneObject* element : ui)
        animator->Ui_in(element->transform());
}

void Game_Base_State::slide_out(const UiList& ui) {
    Ui_Animation_Manager* animator = Ui_Animation_Manager::instance;
    if (!animator) return set_screen_active(ui, false);
    for (engine::SceneObject* element : ui)
        animator->Ui_out(element->transform());
}

void Game_Base_State::play_jingle(int x) {
    if (Ui_Animation_Manager::instance) Ui_Animation_Manager::instance->play_Sound(x);
}

void Game_Base_State::hide_bonus_screen() {
    if (bonus_ui::instance) bonus_ui::instance->object().set_active(false);
}

bool Game_Base_State::show_first_play_tutorial() const {
    const Match_Mode* mode = match_modes::find(name());
    if (!ENGINE_CHECK(mode, "a state that is no mode asks for a mode's first-play tutorial")) return false;
    engine::Preferences& prefs = engine::Preferences::instance();
    if (prefs.get_int(mode->tutorial_key, 0) != 0) return false;
    prefs.set_int(mode->tutorial_key, 1);
    if (Ui_Manager::instance) Ui_Manager::instance->Show_Tutorials(mode->tutorial_panel);
    return true;
}

void Game_Base_State::start_throwing(engine::Component& host) {
    for (I_Player* player : GameManager::Players_Instances) {
        if (player->is_MainPlayer())
            player->MainPlayer_CanShoot(true);
        else
            start_for_player(host, *player, player->AI_Shoot());
    }
}

void Game_Base_State::start_for_player(engine::Component& host, I_Player& player, engine::Routine routine) {
    // Every player in the scene is a component of its own; a hidden one (or one that is not a
    // component) has its routine hosted alone, as it cannot be reset while hidden.
    const auto* owner = dynamic_cast<const engine::Component*>(&player);
    if (owner && owner->object().active_in_hierarchy())
        host.start_routine_for(*owner, std::move(routine));
    else
        host.start_routine(std::move(routine));
}

void Game_Base_State::send_progression(engine::sdk::ProgressionStatus status, const std::string& text) {
    engine::sdk::analytics()->progression_event(status, text);
}
