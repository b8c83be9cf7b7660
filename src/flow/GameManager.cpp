// The game manager: owns the game states, the players list, the progress and the level in the scene.
//
// Sections: lifecycle · states and transitions · players · controls · level progression · the match port
#include "flow/GameManager.h"

#include <algorithm>
#include <string>

#include "flow/Game_BonusMode_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_ShopUi_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "flow/Match_Modes.h"
#include "flow/World_Level_Controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/social.h"
#include "platform/tween/tween_manager.h"
#include "save/SaveSystem.h"
#include "save/save_hooks.h"
#include "save/save_ranges.h"
#include "support/Global_sound_Ambiance.h"
#include "support/I_Player.h"
#include "ui/Ui_Manager.h"

namespace {

// The caption shows the progress counted from 1. It is scene data that may be absent where a
// scene is built without it (tools, other folders' tests).
void show_caption(int level_id, int sub_level_id) {
    if (World_Level_Controller::instance)
        World_Level_Controller::instance->setWorld_ui(level_id + 1, sub_level_id + 1);
}

} // namespace

// ---- lifecycle ----

// The port finds the manager where everybody else does: in `instance`, which a manager sets at
// its creation and tests and tools may also set by hand (a manager on an inactive object).
GameManager::GameManager() {
    locate_ = []() -> Match_Port* { return instance; };
}

GameManager::~GameManager() {
    forget_states();
}

void GameManager::on_create() {
    engine::sdk::social()->initialize();
    engine::sdk::analytics()->initialize();
    instance = this;
    Players_Instances.clear();
    PlayerCount = static_cast<int>(pos.size());
    mainPlayer = 1;
    canvas = scene().find_with_tag("canvas");
    save::SaveHooks::current_level = [] { return std::pair{m_Level_Id, m_Sub_Level_Id}; };
}

void GameManager::on_start() {
    // Every state takes its screen from the UI manager, which was created before anyone started.
    if (!ENGINE_CHECK(Ui_Manager::instance, "the game manager starts without a UI manager")) return;
    Ui_Manager& ui = *Ui_Manager::instance;
    auto make = [this](auto state) {
        auto* raw = state.get();
        states_.push_back(std::move(state));
        return raw;
    };
    MainMenu_Game_State = make(std::make_unique<Game_MainMenu_State>(ui.mainMenu_UI));
    // One state per row of the mode table, each with its screen.
    for (const Mode_Binding& mode : match_modes::bindings())
        make(mode.make(ui));
    Win_Game_State = make(std::make_unique<Game_Win_State>(ui.GameWinner_Ui));
    ShopUi_Game_State = make(std::make_unique<Game_ShopUi_State>(ui.Shop_Ui));
    Lose_Game_State = make(std::make_unique<Game_Lose_State>(ui.GameOver_Ui));

    // Starting "from" the normal mode makes the first transition switch the play screen off.
    Current_State = NormalMode_Game_State;
    Current_State->g_manager = this;
    transition_To_State(MainMenu_Game_State);

    start_level();

    s_data = SaveSystem::Load_Player_Shop();
    m_Ball_skin_id = s_data ? s_data->Ball_Skin_Id : 1;
    m_character_skin_id = s_data ? s_data->Character_Skin_Id : 1;

    start_routine(Current_State->Player_Spawn(PlayerPrefab, pos));
}

void GameManager::on_destroy() {
    if (instance != this) return;
    instance = nullptr;
    save::SaveHooks::current_level = nullptr;
}

void GameManager::forget_states() {
    auto mine = [this](const Game_Base_State* s) {
        return std::any_of(states_.begin(), states_.end(), [s](const auto& own) { return own.get() == s; });
    };
    if (mine(Current_State)) Current_State = nullptr;
    if (mine(Previous_State)) Previous_State = nullptr;
    if (mine(Next_State)) Next_State = nullptr;
    if (mine(MainMenu_Game_State)) MainMenu_Game_State = nullptr;
    for (const Mode_Binding& mode : match_modes::bindings())
        if (mine(mode.get())) mode.set(nullptr);
    if (mine(Win_Game_State)) Win_Game_State = nullptr;
    if (mine(ShopUi_Game_State)) ShopUi_Game_State = nullptr;
    if (mine(Lose_Game_State)) Lose_Game_State = nullptr;
}

void GameManager::reset_statics() {
    Current_State = Previous_State = Next_State = nullptr;
    MainMenu_Game_State = nullptr;
    for (const Mode_Binding& mode : match_modes::bindings())
        mode.set(nullptr);
    Win_Game_State = nullptr;
    ShopUi_Game_State = nullptr;
    Lose_Game_State = nullptr;
    instance = nullptr;
    Players_Instances.clear();
    mainPlayer = 1;
    PlayerCount = 0;
    WinnerGame = false;
    Winner_Id = -1;
    canvas = nullptr;
    p_data.reset();
    s_data.reset();
    player_for_shop = nullptr;
    Tutorial_state = false;
    m_character_skin_id = 0;
    m_Ball_skin_id = 0;
    m_Level_Id = 0;
    m_Sub_Level_Id = 0;
    Screen_Leaving = Leaving::none;
    Match_Given_Up = false;
    save::SaveHooks::current_level = nullptr;
}

// ---- states and transitions ----

void GameManager::transition_To_State(Game_Base_State* state) {
    // The screen that was leaving has gone; the one that comes takes presses again.
    Screen_Leaving = Leaving::none;
    Previous_State = Current_State;
    Current_State = state;
    Previous_State->Disable_UI();
    Current_State->enable_UI();
    Current_State->EnterState();
}

// ---- players ----

engine::SceneObject& GameManager::instatitate_forbase(const engine::Template& t, engine::Vec3 m_pos) {
    return instance->scene().instantiate(t, m_pos, engine::quat::identity);
}

void GameManager::Activate_Player_Object(bool state) {
    for (I_Player* player : Players_Instances)
        if (!player->is_MainPlayer()) player->r_GameObject()->set_active(state);
}

void GameManager::Hide_Npc_Shop(bool st) {
    // The shop can be opened in the first frames, before the spawn points have built everybody.
    for (size_t id : {size_t{0}, size_t{2}})
        if (id < Players_Instances.size()) Players_Instances[id]->Hide(st);
}

Player_OBject GameManager::Unique_id() {
    // The one identity left may come back at once: the pool is topped up, not replaced.
    if (m_player_Object.size() <= 1)
        m_player_Object.insert(m_player_Object.end(), m_player_Object_static.begin(),
                               m_player_Object_static.end());
    const int index = engine::random::range(0, static_cast<int>(m_player_Object.size()));
    Player_OBject drawn = m_player_Object[static_cast<size_t>(index)];
    m_player_Object.erase(std::find(m_player_Object.begin(), m_player_Object.end(), drawn));
    return drawn;
}

// ---- controls ----

// The controls can be pressed in the very first frame, before the states exist. A press that
// cannot be honoured where the game stands does nothing: a second tap on the start control within
// its 0.1 s would enter the mode twice (two start events, every opponent throwing twice as often,
// and on a first play a match running under its tutorial panel).
void GameManager::Button_Start() {
    if (!Current_State || Current_State != MainMenu_Game_State) return;
    // No mode was chosen when the players never all registered: there is no match to start.
    if (!Next_State) return;
    if (Screen_Leaving != Leaving::none) return;
    start_routine(Current_State->Start_Party(s_palyer_scor, Players_Instances));
}

namespace {
bool on_result_screen() {
    return GameManager::Current_State && (GameManager::Current_State == GameManager::Win_Game_State ||
                                          GameManager::Current_State == GameManager::Lose_Game_State);
}
} // namespace

// Replay and home belong to the result screens. The counted coins of a collect end in a replay,
// so that one leaving is the replay's own; a fade already under way takes no second one.
void GameManager::Button_Replay() {
    if (!on_result_screen()) return;
    if (Screen_Leaving != Leaving::none && Screen_Leaving != Leaving::collect) return;
    start_routine(Current_State->fading(fading_Image, true, false));
}

// Home is the result screens' control, and the pause card's way out of a match.
void GameManager::Button_Home() {
    if (!(on_result_screen() || match_modes::match_on_show()) || Screen_Leaving != Leaving::none) return;
    start_routine(Current_State->fading(fading_Image, false, true));
}

// Decided first, with nobody as the winner: a ball already on its way then scores nothing, a throw
// whose release is still to come launches nothing, and no round or mode can end the match or save
// a win. Only the match's own routines stop (the countdown, and every player's, those run for them
// here included): a level change's clean-up on this manager must finish.
void GameManager::Give_Up_Match() {
    if (!match_modes::match_on_show() || WinnerGame || Screen_Leaving != Leaving::none) return;
    WinnerGame = true;
    Winner_Id = -1;
    Match_Given_Up = true;
    // Only the clock of the mode on show can be running; every mode's is stopped all the same.
    for (const Mode_Binding& mode : match_modes::bindings())
        if (Game_Base_State* state = mode.get(); state && mode.clock) stop_routine(*mode.clock(*state));
    for (I_Player* p : Players_Instances) {
        if (auto* player = dynamic_cast<engine::Component*>(p)) player->stop_all_routines();
        p->MainPlayer_CanShoot(false);
        // The ball in the air comes back to its thrower's hand.
        p->Ball_Reset();
    }
    if (Ui_Manager::instance) Ui_Manager::instance->Scoring_Panel(false);
    Button_Home();
}

// ---- level progression ----

void GameManager::start_level() {
    p_data = SaveSystem::Load_Player_Level();
    if (!p_data) {
        Tutorial_state = true;
        Level_In_Game = &scene().instantiate(level_Config[0].m_Level);
        subLevel_In_Game = &scene().instantiate(level_Config[0].m_sub_level[0]);
        show_caption(0, 0);
        return;
    }
    Tutorial_state = false;
    m_Level_Id = p_data->Level_Id;
    m_Sub_Level_Id = p_data->Sub_Level_Id;
    show_caption(m_Level_Id, m_Sub_Level_Id);
    // Beyond the catalogue one draw serves both the scenery and the sub-level.
    const Levels& entry = level_entry_for(m_Level_Id);
    Level_In_Game = &scene().instantiate(entry.m_Level);
    subLevel_In_Game = &scene().instantiate(entry.m_sub_level[static_cast<size_t>(m_Sub_Level_Id)]);
}

const Levels& GameManager::level_entry_for(int level_id) {
    const int count = static_cast<int>(level_Config.size());
    const int index = level_id < count ? level_id : engine::random::range(0, count);
    return level_Config[static_cast<size_t>(index)];
}

void GameManager::level_type() {
    const Match_Mode& mode = match_modes::for_sub_level(m_Sub_Level_Id);
    Activate_Player_Object(mode.opponents);
    Next_State = match_modes::state_of(mode);
    change_Level_SubLevel();
}

void GameManager::change_Level_SubLevel() {
    if (Change_Level) {
        Change_Level = false;
        start_routine(instantiate_Level());
    }
    if (Change_SubLevel) {
        Change_SubLevel = false;
        instantiate_Sub_Level();
    }
}

namespace {
void fade_ambience(engine::World& world, engine::AudioSource& source, float to) {
    engine::AudioSource* s = &source;
    world.service<engine::TweenManager>()
        .to_float([s] { return s->volume(); }, [s](float v) { s->set_volume(v); }, to, 1.0f)
        .set_target(source);
}
} // namespace

engine::Routine GameManager::instantiate_Level() {
    // The ambience fades out alongside; nothing waits for it.
    Global_sound_Ambiance* ambiance = scene().find_object_of_type<Global_sound_Ambiance>();
    engine::Ref<engine::AudioSource> source = ambiance ? ambiance->audio_source : nullptr;
    if (source) {
        // The loop's own level, taken once, before any change has faded it.
        if (ambiance->volume < 0.0f) ambiance->volume = source->volume();
        fade_ambience(world(), *source, 0.0f);
    }
    const float ambience_volume = ambiance ? ambiance->volume : 0.0f;
    engine::Ref<engine::SceneObject> old_level = Level_In_Game;
    if (old_level) old_level->set_active(false);
    Level_In_Game = &scene().instantiate(level_entry_for(m_Level_Id).m_Level);
    co_await engine::WaitForSeconds(1.0f);
    if (old_level) scene().destroy(*old_level);
    // The new level is in place and the old one gone: the ambience comes back as it fell, over a
    // second. Left at 0 it would stay silent for the rest of the run.
    if (source) fade_ambience(world(), *source, ambience_volume);
}

void GameManager::prepare_next_match() {
    level_type();
    // Opponents that level_type has just hidden for the bonus round keep their state. A player
    // reset before the sub-level was replaced would aim at a target that is gone and never throw
    // again; resetting here makes each of them find the one in the scene.
    for (I_Player* player : Players_Instances)
        if (player->r_GameObject()->active_in_hierarchy()) player->Player_Reset();
}

void GameManager::instantiate_Sub_Level() {
    if (subLevel_In_Game) scene().destroy(*subLevel_In_Game);
    // Drawn again on its own: beyond the catalogue scenery and sub-level need not match.
    const Levels& entry = level_entry_for(m_Level_Id);
    subLevel_In_Game = &scene().instantiate(entry.m_sub_level[static_cast<size_t>(m_Sub_Level_Id)]);
}

void GameManager::Save_Progression() {
    // The last level index has no next one: its last sub-level is played again, so the caption
    // and the saved progress never run past what an int holds.
    const bool at_the_end = m_Level_Id >= save::kMaxLevelId && m_Sub_Level_Id >= save::kSubLevelsPerLevel - 1;
    if (!at_the_end) {
        m_Sub_Level_Id += 1;
        instance->Change_SubLevel = true;
        if ((m_Sub_Level_Id & 3) == 0) {
            m_Sub_Level_Id = 0;
            m_Level_Id += 1;
            instance->Change_Level = true;
        }
    }
    show_caption(m_Level_Id, m_Sub_Level_Id);
    SaveSystem::Save_Player_Levels();
}

void GameManager::Data_Player() {
    // The file is gone (removed while the game runs) or cannot be read: memory holds what the
    // last win saved, so that is written back, never the first start's 0, 0 that a load writes
    // for a missing file. The level in play stays, and the disk agrees with it again.
    p_data = SaveSystem::Has_Player_Level() ? SaveSystem::Load_Player_Level() : std::nullopt;
    if (!p_data) {
        engine::log::warning("the progress file was missing or unreadable on the way to the shop: level " +
                             std::to_string(m_Level_Id) + ", sub-level " + std::to_string(m_Sub_Level_Id) +
                             " written back");
        SaveSystem::Save_Player_Levels();
        return;
    }
    m_Level_Id = p_data->Level_Id;
    m_Sub_Level_Id = p_data->Sub_Level_Id;
    show_caption(m_Level_Id, m_Sub_Level_Id);
}

Game_Base_State* GameManager::win_state() {
    return Win_Game_State;
}

Game_Base_State* GameManager::lose_state() {
    return Lose_Game_State;
}

// ---- the match port ----

namespace {
Game_Base_State* state_of(Match_Port::Screen screen) {
    switch (screen) {
    case Match_Port::Screen::menu:
        return GameManager::MainMenu_Game_State;
    case Match_Port::Screen::normal:
        return GameManager::NormalMode_Game_State;
    case Match_Port::Screen::timed:
        return GameManager::TimeMode_Game_State;
    case Match_Port::Screen::bonus:
        return GameManager::BonusMode_Game_State;
    case Match_Port::Screen::win:
        return GameManager::Win_Game_State;
    case Match_Port::Screen::lose:
        return GameManager::Lose_Game_State;
    case Match_Port::Screen::shop:
        return GameManager::ShopUi_Game_State;
    }
    return nullptr;
}
} // namespace

bool GameManager::screens_ready() const {
    return Current_State != nullptr;
}

bool GameManager::showing(Screen screen) const {
    const Game_Base_State* state = state_of(screen);
    return state && Current_State == state;
}

bool GameManager::in_match() const {
    return match_modes::match_on_show();
}

const char* GameManager::state_on_show() const {
    return Current_State ? Current_State->name() : nullptr;
}

void GameManager::go_to(Screen screen) {
    Game_Base_State* state = state_of(screen);
    if (!ENGINE_CHECK(state && Current_State, "a screen is asked for before the game manager has its states"))
        return;
    transition_To_State(state);
}

void GameManager::enter_again() {
    if (Current_State) Current_State->EnterState();
}

std::optional<int> GameManager::player_scored(int player_id, int score, bool human) {
    if (!Current_State) return std::nullopt;
    return Current_State->Player_Scored(player_id, score, human);
}

void GameManager::shot_counted() {
    if (Current_State) Current_State->Count_shoot();
}

void GameManager::end_mode(int winner_id) {
    if (Current_State) Current_State->End_Modes_Game(winner_id, Players_Instances, *this);
}

std::optional<engine::Vec3> GameManager::spawn_point(int player_id) const {
    if (player_id < 0 || player_id >= static_cast<int>(pos.size())) return std::nullopt;
    return pos[static_cast<size_t>(player_id)];
}

Match_Port::Shop_Views GameManager::shop_views() const {
    return {hd_character_shop, LA_character_shop, hd_ball_shop, LA_ball_shop};
}

void GameManager::set_shop_views(const Shop_Views& views) {
    hd_character_shop = views.character_head;
    LA_character_shop = views.character_look_at;
    hd_ball_shop = views.ball;
    LA_ball_shop = views.ball_look_at;
}

void GameManager::result_to_shop() {
    if (Current_State) Current_State->execute_GO_Shop(Players_Instances);
}

// Only the sub-level's choice knows whether the opponents just shown take part. The shop may also
// have been opened from a win, after the progress moved on: the next start must then play the mode
// and the scenery of the progress as it now stands, and placing the next sub-level replaces its
// target, so every player is reset against the new one (otherwise the opponents would throw once
// at the old target and never again). Without a change pending nobody is reset: the menu shows the
// same two opponents as before the visit.
void GameManager::back_from_shop() {
    if (Change_Level || Change_SubLevel)
        prepare_next_match();
    else
        level_type();
}
