// The watchdog of --monkey: the invariants of a game played by anybody, checked every frame.
//
// Sections: the analytics counter · the frame's clock · reading the saves · the frame's checks ·
// the coins · the saves and the level · the player's things · memory
#include "app/watchdog.h"

#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_Win_State.h"
#include "platform/anim/animator.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/routine/scheduler.h"
#include "platform/scene/scene_object.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "players/Player_Controller.h"
#include "save/Gdpr_Data.h"
#include "save/Player_Data_Currency.h"
#include "save/Player_Data_Items.h"
#include "save/Player_Data_Levels.h"
#include "save/Player_Data_Shop.h"
#include "save/nrbf_reader.h"
#include "save/save_format.h"
#include "save/save_ranges.h"
#include "score/Score_Manager.h"
#include "shop/Shop_Controller.h"
#include "support/Match_Modes.h"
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

namespace {
long long clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A frame that never returns leaves nobody to end the run: the clock's thread says so and ends it.
// The terminal first; the log gets a second, as the frame may be stuck holding the log's lock.
void end_the_hung_run(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    auto logged = std::make_shared<std::promise<void>>();
    std::future<void> done = logged->get_future();
    std::thread([line, logged] {
        engine::log::error(line);
        engine::log::flush();
        logged->set_value();
    }).detach();
    done.wait_for(std::chrono::seconds(1));
    std::_Exit(1);
}
} // namespace

Watchdog::Watchdog(std::shared_ptr<WatchdogMemory> memory, WatchdogLimits limits)
    : counter_(std::make_shared<Counter>(engine::sdk::analytics())),
      memory_(memory ? std::move(memory) : std::make_shared<WatchdogMemory>()), limits_(std::move(limits)) {
    engine::sdk::set_analytics(counter_);
    ++memory_->starts;
    frame_limit_ = limits_.frame_returns_within;
    on_hang_ = limits_.on_hang ? limits_.on_hang : end_the_hung_run;
#if !defined(__EMSCRIPTEN__)
    // The browser build has no threads: there nothing watches the clock between frames (a page's
    // hung frame is the browser's to report).
    clock_ = std::thread([this] { watch_clock(); });
#endif
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(clock_mutex_);
        clock_stop_ = true;
    }
    clock_wake_.notify_all();
    if (clock_.joinable()) clock_.join();
    if (engine::sdk::analytics() == counter_) engine::sdk::set_analytics(counter_->next);
}

void Watchdog::set_frame_limit(double seconds, std::function<void(const std::string&)> on_hang) {
    std::lock_guard lock(clock_mutex_);
    frame_limit_ = seconds;
    on_hang_ = on_hang ? std::move(on_hang) : end_the_hung_run;
}

// ---- the frame's clock ----

// Armed by the first frame that returns; each frame that returns winds it up again.
void Watchdog::watch_clock() {
    std::unique_lock lock(clock_mutex_);
    long long reported_beat = -1;
    while (!clock_stop_) {
        clock_wake_.wait_for(lock, std::chrono::milliseconds(50));
        const long long beat = last_beat_ns_.load();
        if (clock_stop_ || beat == 0 || beat == reported_beat) continue;
        const double waited = static_cast<double>(clock_ns() - beat) * 1e-9;
        if (waited <= frame_limit_.load()) continue;
        reported_beat = beat;
        hung_for_ = waited;
        char line[160];
        std::snprintf(line, sizeof line,
                      "invariant: a frame has not returned for %.1f s of the clock (the limit is %.1f s)",
                      waited, frame_limit_.load());
        on_hang_(line);
    }
}

bool leaves_the_game(const engine::SceneObject& control) {
    return control.name() == "Button_Quit";
}

// ---- reading the saves ----

namespace {

// A save file read straight from the disk: the game's own loads would write defaults and show the
// balance. `damage` says why a file that is there does not read back as its record.
template <typename Record> struct ReadBack {
    std::optional<Record> record;
    std::string damage;
};

template <typename Record> ReadBack<Record> read_save(const char* file_name) {
    const std::string path = engine::data_folder::path() + file_name;
    if (!engine::file_exists(path)) return {};
    const std::optional<std::string> bytes = engine::read_file(path, save::kMaxSaveFileBytes);
    if (!bytes) return {std::nullopt, "it cannot be read"};
    const save::ReadResult read = save::read_save_record(*bytes);
    if (!read.record) return {std::nullopt, read.error};
    std::optional<Record> record = Record::from_save_record(*read.record);
    if (!record) return {std::nullopt, "it holds another record than " + std::string(Record::class_name)};
    return {std::move(record), {}};
}

bool is_play_mode(const Game_Base_State* s) {
    return s && match_modes::is_match(s->name());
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
    memory_->breach_lines.push_back("invariant: " + what + where(world));
    engine::log::error(memory_->breach_lines.back());
}

void Watchdog::end_frame(engine::World& world) {
    ++frames_;
    last_beat_ns_ = clock_ns();
    const double hung = hung_for_.exchange(0.0);
    char took[64];
    std::snprintf(took, sizeof took, "%.1f", hung);
    check(hung > 0.0, logged_hang_, std::string("a frame did not return for ") + took + " s of the clock",
          world);
    watch_resources(world);
    if (!GameManager::instance || !GameManager::Current_State) return;
    const double now = world.time().time;
    watch_matches(world, now);
    // A paused game stops the players' clocks, not the human's: a pause with no way out is a lock.
    watch_human(world, world.time().unscaled_time);
    watch_players(world, now);
    watch_balance(world);
    watch_level(world);
    if (frames_ % 30 == 0) {
        // The files and the shop's grids, twice a second.
        watch_saves(world);
        watch_things(world);
    }
    first_look_ = false;
}

void Watchdog::watch_matches(engine::World& world, double now) {
    const Game_Base_State* state = GameManager::Current_State;
    const bool in_match = is_play_mode(state);
    // A match's start event is sent as it begins, inside the frame that begins it: the count
    // before the match is the one at the end of the last frame outside it.
    if (in_match && !in_match_) {
        ready_at_.fill(now);
        match_played_ = 0.0;
        steps_this_match_ = 0;
    }
    const int starts = counter_->starts - starts_before_match_;
    if (!in_match && in_match_ && is_result(state)) {
        ++memory_->matches;
        check(starts != 1, logged_starts_, "a match ended with " + std::to_string(starts) + " start events",
              world);
        // A win moves the level one step (none at the last one), a loss never.
        const bool won = state == GameManager::Win_Game_State;
        const bool at_the_end = GameManager::m_Level_Id >= save::kMaxLevelId &&
                                GameManager::m_Sub_Level_Id >= save::kSubLevelsPerLevel - 1;
        const int want = won && !at_the_end ? 1 : 0;
        check(steps_this_match_ != want && !(won && at_the_end), logged_win_step_,
              std::string(won ? "a won" : "a lost") + " match moved the level " +
                  std::to_string(steps_this_match_) + " steps",
              world);
    }
    in_match_ = in_match;
    if (!in_match) starts_before_match_ = counter_->starts;
    if (in_match) {
        check(starts > 1, logged_starts_, std::to_string(starts) + " start events in one match", world);
        check(shop_open(), logged_shop_, "a match runs with the shop flagged open", world);
        // Play time: the game's own clock (a pause stops it), a tutorial or the shop aside.
        if (!GameManager::WinnerGame && !shop_open() && !tutorial_on_screen())
            match_played_ += world.time().frame_delta;
        char played[32];
        std::snprintf(played, sizeof played, "%.0f", limits_.match_ends_within);
        check(match_played_ > limits_.match_ends_within, logged_match_,
              std::string("a match has been played for more than ") + played +
                  " s of game time without an end",
              world);
    } else {
        logged_shop_ = false;
        logged_match_ = false;
    }
}

void Watchdog::watch_human(engine::World& world, double now) {
    const Player_Controller* human = player(static_cast<size_t>(GameManager::mainPlayer));
    // The advert on show covers the game: its close button, once it has one, is the way on.
    const auto network = engine::sdk::TestAdNetwork::current();
    const auto advert = network ? network->showing() : std::nullopt;
    if (advert) {
        if (advert->can_close()) human_acted_ = now;
        check(now - human_acted_ > kHumanMayActWithin, logged_human_,
              "the human has had nothing to press and no throw to make for 30 s (an advert covers the game)",
              world);
        return;
    }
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

// ---- the coins ----

// Every move of the balance is one the game makes: the won coins collected (and then no longer
// pending), a rewarded advert's 600 coins or the other four fifths of the won coins (one advert
// watched each), a draw's price. The balance stops at its ceiling, so a payment there may be less.
void Watchdog::watch_balance(engine::World& world) {
    const int balance = Score_Manager::Actual_Score;
    const int to_add = Score_Manager::Score_to_Add;
    check(balance < 0, logged_negative_, "the balance is negative: " + std::to_string(balance), world);

    // A rewarded advert watched to its end earns one payment, whenever the game makes it.
    const auto network = engine::sdk::TestAdNetwork::current();
    const auto advert = network ? network->showing() : std::nullopt;
    if (!advert) {
        advert_credited_ = false;
    } else if (advert->format == engine::sdk::AdFormat::rewarded && advert->reward_earned &&
               !advert_credited_) {
        advert_credited_ = true;
        ++advert_credits_;
    }

    if (first_look_) {
        // A fresh start finds the balance the last one left.
        if (memory_->balance)
            check(balance != *memory_->balance, logged_move_,
                  "the balance " + std::to_string(balance) + " is not the " +
                      std::to_string(*memory_->balance) + " the last start left",
                  world);
        last_balance_ = balance;
        last_to_add_ = to_add;
    }
    if (to_add > 0) last_offer_ = to_add;
    // The won coins multiplied where they wait: one advert watched.
    if (to_add != last_to_add_ && last_to_add_ > 0 &&
        to_add == save::clamp_coins(std::int64_t{last_to_add_} * kAdvertMultiplier)) {
        check(advert_credits_ == 0, logged_multiply_, "the won coins were multiplied with no advert watched",
              world);
        if (advert_credits_ > 0) --advert_credits_;
    }
    const int moved = balance - last_balance_;
    if (moved != 0 && balance >= 0) {
        // The won coins, when they are no longer pending; what is left is an advert's or a draw's.
        const bool collected = last_to_add_ > 0 && to_add == 0;
        const int rest = collected ? moved - last_to_add_ : moved;
        const bool at_ceiling = balance == save::kMaxCoins && moved > 0;
        bool explained = rest == 0 || at_ceiling || rest == -kDrawPrice;
        if (!explained && advert_credits_ > 0 &&
            (rest == kShopReward || (last_offer_ > 0 && rest == (kAdvertMultiplier - 1) * last_offer_))) {
            explained = true;
            --advert_credits_;
        }
        std::string why =
            "the balance moved by " + std::to_string(moved) + ", which the game neither pays nor charges";
        if (!explained && last_to_add_ > 0 && to_add == last_to_add_ && moved == last_to_add_)
            why = "the balance moved by the " + std::to_string(moved) +
                  " won coins while they are still to be paid";
        else if (!explained && (rest == kShopReward || rest == (kAdvertMultiplier - 1) * last_offer_))
            why = "the balance moved by " + std::to_string(moved) + " with no rewarded advert watched for it";
        check(!explained, logged_move_, why, world);
    }
    last_balance_ = balance;
    last_to_add_ = to_add;
    memory_->balance = balance;
}

// ---- the saves and the level ----

void Watchdog::watch_saves(engine::World& world) {
    auto damaged = [&](size_t index, const char* file, const std::string& damage) {
        check(!damage.empty(), logged_save_[index],
              std::string("the save \"") + file + "\" does not read back: " + damage, world);
    };
    const auto* coins = static_cast<const engine::Component*>(Score_Manager::instance);
    const bool counting = coins && world.routines().count(coins) > 0;
    const auto currency = read_save<Player_Data_Currency>("/Currency.dt");
    damaged(0, "/Currency.dt", currency.damage);
    if (!counting && currency.record)
        check(currency.record->Currency_Count != Score_Manager::Actual_Score, logged_balance_,
              "the balance " + std::to_string(Score_Manager::Actual_Score) + " differs from " +
                  std::to_string(currency.record->Currency_Count) + " in \"/Currency.dt\"",
              world);
    damaged(1, "/shop.dt", read_save<Player_Data_Shop>("/shop.dt").damage);
    damaged(2, "/Items.dt", read_save<Player_Data_Items>("/Items.dt").damage);
    damaged(3, "/gdpr.dt", read_save<Gdpr_Data>("/gdpr.dt").damage);

    const auto level = read_save<Player_Data_Levels>("/player.dt");
    damaged(4, "/player.dt", level.damage);
    if (!level.record) return;
    const Player_Data_Levels& saved = *level.record;
    const bool back = saved.Level_Id < memory_->best_level ||
                      (saved.Level_Id == memory_->best_level && saved.Sub_Level_Id < memory_->best_sub_level);
    check(back, logged_progress_,
          "the saved progress went back to level " + std::to_string(saved.Level_Id) + ", sub-level " +
              std::to_string(saved.Sub_Level_Id),
          world);
    if (!back) {
        memory_->best_level = saved.Level_Id;
        memory_->best_sub_level = saved.Sub_Level_Id;
    }
    const std::pair<int, int> in_memory{GameManager::m_Level_Id, GameManager::m_Sub_Level_Id};
    check(in_memory != std::pair{saved.Level_Id, saved.Sub_Level_Id}, logged_level_file_,
          "the level in memory (" + std::to_string(in_memory.first) + ", " +
              std::to_string(in_memory.second) + ") differs from \"/player.dt\" (" +
              std::to_string(saved.Level_Id) + ", " + std::to_string(saved.Sub_Level_Id) + ")",
          world);
}

// The level in memory moves only by one step, and only once the human player has won the match.
void Watchdog::watch_level(engine::World& world) {
    const std::pair<int, int> now{GameManager::m_Level_Id, GameManager::m_Sub_Level_Id};
    if (first_look_) {
        if (memory_->level)
            check(now != *memory_->level, logged_step_,
                  "the level (" + std::to_string(now.first) + ", " + std::to_string(now.second) +
                      ") is not the (" + std::to_string(memory_->level->first) + ", " +
                      std::to_string(memory_->level->second) + ") the last start left",
                  world);
        last_level_ = now;
    }
    if (now != last_level_) {
        const bool next_sub = now.first == last_level_.first && now.second == last_level_.second + 1 &&
                              now.second < save::kSubLevelsPerLevel;
        const bool next_level = now.first == last_level_.first + 1 && now.second == 0 &&
                                last_level_.second == save::kSubLevelsPerLevel - 1;
        const bool won = GameManager::WinnerGame && GameManager::Winner_Id == GameManager::mainPlayer;
        const bool fine = (next_sub || next_level) && won && steps_this_match_ == 0;
        check(!fine, logged_step_,
              "the level moved from (" + std::to_string(last_level_.first) + ", " +
                  std::to_string(last_level_.second) + ") to (" + std::to_string(now.first) + ", " +
                  std::to_string(now.second) + ")" + (won ? "" : " without a win"),
              world);
        ++steps_this_match_;
        last_level_ = now;
    }
    memory_->level = now;
}

// ---- the player's things ----

void Watchdog::watch_things(engine::World& world) {
    const Shop_Controller* shop = Shop_Controller::instance;
    if (!shop) return;
    const std::vector<int> balls = shop->owned_ids(Shop_Controller::kBalls);
    const std::vector<int> clothes = shop->owned_ids(Shop_Controller::kClothes);
    std::string lost;
    auto look = [&lost](const std::vector<int>& owned, std::set<int>& ever, const char* kind) {
        for (const int id : ever)
            if (!std::binary_search(owned.begin(), owned.end(), id) && lost.empty())
                lost = std::string(kind) + " " + std::to_string(id);
        ever.insert(owned.begin(), owned.end());
    };
    look(balls, memory_->owned_balls, "ball");
    look(clothes, memory_->owned_clothes, "outfit");
    check(!lost.empty(), logged_owned_, "the " + lost + ", once owned, is owned no longer", world);

    // What the human player wears: owned, as saved, and as the last start left it.
    const std::pair<int, int> worn{GameManager::m_Ball_skin_id, GameManager::m_character_skin_id};
    const std::string says =
        "the worn ball " + std::to_string(worn.first) + " and outfit " + std::to_string(worn.second);
    std::string wrong;
    if (!std::binary_search(balls.begin(), balls.end(), worn.first) ||
        !std::binary_search(clothes.begin(), clothes.end(), worn.second))
        wrong = says + " are not both owned";
    if (const auto saved = read_save<Player_Data_Shop>("/shop.dt").record;
        wrong.empty() && saved && std::pair{saved->Ball_Skin_Id, saved->Character_Skin_Id} != worn)
        wrong = says + " differ from \"/shop.dt\" (" + std::to_string(saved->Ball_Skin_Id) + " and " +
                std::to_string(saved->Character_Skin_Id) + ")";
    if (wrong.empty() && first_things_ && memory_->worn && memory_->worn != worn)
        wrong = says + " are not those the last start left";
    check(!wrong.empty(), logged_worn_, wrong, world);
    memory_->worn = worn;
    first_things_ = false;
}

// ---- memory ----

void Watchdog::watch_resources(engine::World& world) {
    if (frames_ % 60 != 0) return;
#if defined(__EMSCRIPTEN__)
    // A wasm game's memory is its linear memory (the process around it is the browser's or node's).
    const double mib = static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#else
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return;
    const double mib =
        static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
    char line[128];
    std::snprintf(line, sizeof line, "resident memory is %.0f MiB, over the ceiling of %.0f MiB", mib,
                  limits_.memory_ceiling_mib);
    check(mib > limits_.memory_ceiling_mib, logged_memory_, line, world);
}

} // namespace app
