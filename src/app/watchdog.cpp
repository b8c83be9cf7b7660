// The watchdog of --monkey: the invariants of a game played by anybody, checked every frame.
//
// Sections: the analytics counter · reading the saves · the frame's checks
#include "app/watchdog.h"

#include <cstdio>
#include <optional>

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "flow/Game_BonusMode_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "platform/anim/animator.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/scene_object.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "players/Player_Controller.h"
#include "save/Player_Data_Currency.h"
#include "save/Player_Data_Levels.h"
#include "save/nrbf_reader.h"
#include "save/save_format.h"
#include "score/Score_Manager.h"
#include "ui/Ui_Manager.h"

namespace app {

// ---- the analytics counter ----

// Stands in front of the sink the game had, passes every event on and counts the start events.
struct Watchdog::Counter : engine::sdk::Analytics {
    explicit Counter(std::shared_ptr<engine::sdk::Analytics> next) : next(std::move(next)) {}
    void initialize() override { next->initialize(); }
    void progression_event(engine::sdk::ProgressionStatus status, const std::string& text) override {
        if (status == engine::sdk::ProgressionStatus::start) ++starts;
        next->progression_event(status, text);
    }
    std::shared_ptr<engine::sdk::Analytics> next;
    int starts = 0;
};

Watchdog::Watchdog() : counter_(std::make_shared<Counter>(engine::sdk::analytics())) {
    engine::sdk::set_analytics(counter_);
}

Watchdog::~Watchdog() {
    if (engine::sdk::analytics() == counter_) engine::sdk::set_analytics(counter_->next);
}

bool leaves_the_game(const engine::SceneObject& control) {
    return control.name() == "Button_Quit";
}

// ---- reading the saves ----

namespace {

// Read straight from the file: the game's own loads would write defaults and show the balance.
template <typename Record> std::optional<Record> read_save(const char* file_name) {
    const std::string path = engine::data_folder::path() + file_name;
    if (!engine::file_exists(path)) return std::nullopt;
    const std::optional<std::string> bytes = engine::read_file(path, save::kMaxSaveFileBytes);
    if (!bytes) return std::nullopt;
    const save::ReadResult read = save::read_save_record(*bytes);
    if (!read.record) return std::nullopt;
    return Record::from_save_record(*read.record);
}

bool is_play_mode(const Game_Base_State* s) {
    return s && (s == GameManager::NormalMode_Game_State || s == GameManager::TimeMode_Game_State ||
                 s == GameManager::BonusMode_Game_State);
}

bool is_result(const Game_Base_State* s) {
    return s && (s == GameManager::Win_Game_State || s == GameManager::Lose_Game_State);
}

bool tutorial_on_screen() {
    const Ui_Manager* ui = Ui_Manager::instance;
    if (!ui) return false;
    for (const engine::SceneObject* panel : ui->Tutorials)
        if (panel && panel->active_in_hierarchy()) return true;
    return false;
}

bool shop_open() {
    return Ui_Manager::instance && Ui_Manager::instance->isShop;
}

Player_Controller* player(size_t id) {
    if (id >= GameManager::Players_Instances.size()) return nullptr;
    return dynamic_cast<Player_Controller*>(GameManager::Players_Instances[id]);
}

std::string where(engine::World& world) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", world.time().unscaled_time);
    const char* state = GameManager::Current_State ? GameManager::Current_State->name() : "no state";
    return std::string(" (") + state + ", t=" + at + " s)";
}

} // namespace

// ---- the frame's checks ----

void Watchdog::check(bool holds, bool& logged, const std::string& what, engine::World& world) {
    if (!holds) {
        logged = false;
        return;
    }
    if (logged) return;
    logged = true;
    breach_lines_.push_back("invariant: " + what + where(world));
    engine::log::error(breach_lines_.back());
}

void Watchdog::end_frame(engine::World& world) {
    ++frames_;
    if (!GameManager::instance || !GameManager::Current_State) return;
    const double now = world.time().time;
    watch_matches(world, now);
    // A paused game stops the players' clocks, not the human's: a pause with no way out is a lock.
    watch_human(world, world.time().unscaled_time);
    watch_players(world, now);
    watch_saves(world);
}

void Watchdog::watch_matches(engine::World& world, double now) {
    const Game_Base_State* state = GameManager::Current_State;
    const bool in_match = is_play_mode(state);
    // A match's start event is sent as it begins, inside the frame that begins it: the count
    // before the match is the one at the end of the last frame outside it.
    if (in_match && !in_match_) ready_at_.fill(now);
    const int starts = counter_->starts - starts_before_match_;
    if (!in_match && in_match_ && is_result(state)) {
        ++matches_;
        check(starts != 1, logged_starts_, "a match ended with " + std::to_string(starts) + " start events",
              world);
    }
    in_match_ = in_match;
    if (!in_match) starts_before_match_ = counter_->starts;
    if (in_match) {
        check(starts > 1, logged_starts_, std::to_string(starts) + " start events in one match", world);
        check(shop_open(), logged_shop_, "a match runs with the shop flagged open", world);
    } else {
        logged_shop_ = false;
    }
}

void Watchdog::watch_human(engine::World& world, double now) {
    const Player_Controller* human = player(static_cast<size_t>(GameManager::mainPlayer));
    // A throw may be allowed for a few frames only (a quick thrower takes it at once): looked at
    // every frame. A control stays on screen for a while, and finding one costs a walk of the
    // screen: twice a second is plenty for a 30 s rule.
    const bool may_throw = human && is_play_mode(GameManager::Current_State) &&
                           human->m_MainPlayer_CanShoot && !GameManager::WinnerGame && !shop_open();
    if (!may_throw && frames_ % 30 == 0) {
        human_has_control_ = false;
        for (const engine::ControlOnScreen& c : engine::controls_on_screen(world))
            if (!leaves_the_game(c.control->object())) {
                human_has_control_ = true;
                break;
            }
    }
    if (may_throw || human_has_control_) human_acted_ = now;
    check(now - human_acted_ > kHumanMayActWithin, logged_human_,
          "the human has had nothing to press and no throw to make for 30 s", world);
}

void Watchdog::watch_players(engine::World& world, double now) {
    // The clock of each player runs only while the match is being played.
    const bool live = in_match_ && !GameManager::WinnerGame && !shop_open() && !tutorial_on_screen();
    for (size_t id = 0; id < ready_at_.size(); ++id) {
        Player_Controller* p = player(id);
        const bool plays = p && p->r_GameObject() && p->r_GameObject()->active_in_hierarchy();
        const bool ready = plays && ((p->anim && p->anim->has_tag("throw")) ||
                                     (p->m_isMainPlayer && p->m_MainPlayer_CanShoot));
        if (!live || !plays || ready) ready_at_[id] = now;
        check(now - ready_at_[id] > kPlayerThrowsAgainWithin, logged_player_[id],
              "player " + std::to_string(id) + " has not been able to throw for 15 s", world);
    }
}

void Watchdog::watch_saves(engine::World& world) {
    check(Score_Manager::Actual_Score < 0, logged_negative_,
          "the balance is negative: " + std::to_string(Score_Manager::Actual_Score), world);
    // The files are read twice a second.
    if (frames_ % 30 != 0) return;

    const auto* coins = static_cast<const engine::Component*>(Score_Manager::instance);
    const bool counting = coins && world.routines().count(coins) > 0;
    if (!counting) {
        if (auto saved = read_save<Player_Data_Currency>("/Currency.dt"))
            check(saved->Currency_Count != Score_Manager::Actual_Score, logged_balance_,
                  "the balance " + std::to_string(Score_Manager::Actual_Score) + " differs from " +
                      std::to_string(saved->Currency_Count) + " in \"/Currency.dt\"",
                  world);
    }

    if (auto saved = read_save<Player_Data_Levels>("/player.dt")) {
        const bool back = saved->Level_Id < best_level_ ||
                          (saved->Level_Id == best_level_ && saved->Sub_Level_Id < best_sub_level_);
        check(back, logged_progress_,
              "the saved progress went back to level " + std::to_string(saved->Level_Id) + ", sub-level " +
                  std::to_string(saved->Sub_Level_Id),
              world);
        if (!back) {
            best_level_ = saved->Level_Id;
            best_sub_level_ = saved->Sub_Level_Id;
        }
    }
}

} // namespace app
