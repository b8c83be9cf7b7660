// The watchdog of --monkey: checks, every frame, what must hold however the game is played, and logs
// each breach as an error line starting with "invariant:".
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/world.h"

namespace engine {
class SceneObject;
}

namespace app {

// The controls a monkey leaves alone unless it may restart the game, and that the watchdog does
// not count as a way to act: the ones that end the run.
bool leaves_the_game(const engine::SceneObject& control);

// What the watchdog knows across fresh starts of the game (a Quit, then the game started again):
// the breaches so far and the player's things as the last start left them, which the next start
// must find again.
struct WatchdogMemory {
    std::vector<std::string> breach_lines;
    int matches = 0;
    int starts = 0;
    std::optional<int> balance;
    std::optional<std::pair<int, int>> level; // level, sub-level
    std::optional<std::pair<int, int>> worn;  // ball id, outfit id
    std::set<int> owned_balls, owned_clothes; // every id ever owned
    int best_level = -1, best_sub_level = -1; // the saved progress at its furthest
};

// What may take how long. The frame's clock is the wall clock: a frame that never returns is
// reported by a thread of the watchdog's own, by `on_hang` (by default: the line on stderr and in
// the log, then the process ends with code 1, since the frame will not).
struct WatchdogLimits {
    double match_ends_within = 900.0;   // game seconds of play (tutorials and the shop aside)
    double frame_returns_within = 60.0; // wall-clock seconds
    double memory_ceiling_mib = 1024.0; // resident
    std::function<void(const std::string& line)> on_hang;
};

// What it watches:
// - the human can always act within 30 s: a control to press, a throw to make, or the close button
//   of the advert on show;
// - no match runs with the shop flagged open; exactly one analytics start event per match; every
//   match ends within `match_ends_within` of game time in play;
// - every active player in a match can throw again within 15 s of its last throw;
// - the balance is never negative, equals "/Currency.dt" whenever no count is running, and moves
//   only by what the game pays or charges: the won coins when they are collected (once), 600
//   coins or four more fifths of the won coins for a rewarded advert watched (once per advert), a
//   draw's 1000;
// - every save file there reads back as its own record (a damaged one is a breach);
// - the level in memory equals "/player.dt", moves one step for each win of the human player and
//   never otherwise, and the saved progress never goes backwards;
// - an item once owned stays owned, and the worn ball and outfit are owned, equal "/shop.dt" and
//   are those the last start left;
// - a frame returns within `frame_returns_within` of the wall clock; resident memory stays under
//   `memory_ceiling_mib`.
// A breach is logged once when it begins, and counted; the same breach is logged again only after
// it has ended. The watchdog counts analytics events by standing in front of the analytics sink
// for as long as it lives.
class Watchdog : public engine::Subsystem {
public:
    static constexpr double kHumanMayActWithin = 30.0;
    static constexpr double kPlayerThrowsAgainWithin = 15.0;
    static constexpr int kShopReward = 600;
    static constexpr int kAdvertMultiplier = 5;
    static constexpr int kDrawPrice = 1000;

    explicit Watchdog(std::shared_ptr<WatchdogMemory> memory = nullptr, WatchdogLimits limits = {});
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void end_frame(engine::World& world) override;

    int breaches() const { return static_cast<int>(memory_->breach_lines.size()); }
    const std::vector<std::string>& breach_lines() const { return memory_->breach_lines; }
    // Matches decided: a play mode left for the win or the lose screen.
    int matches() const { return memory_->matches; }
    const std::shared_ptr<WatchdogMemory>& memory() const { return memory_; }
    // For tests that want a limit met sooner; the frame limit is read by the clock's thread.
    void set_match_limit(double seconds) { limits_.match_ends_within = seconds; }
    void set_memory_ceiling(double mib) { limits_.memory_ceiling_mib = mib; }
    void set_frame_limit(double seconds, std::function<void(const std::string&)> on_hang);

private:
    struct Counter;
    // A breach that holds now: logged when `holds` turns true, re-armed when it turns false.
    void check(bool holds, bool& logged, const std::string& what, engine::World& world);
    void watch_matches(engine::World& world, double now);
    void watch_human(engine::World& world, double now);
    void watch_players(engine::World& world, double now);
    void watch_balance(engine::World& world);
    void watch_saves(engine::World& world);
    void watch_level(engine::World& world);
    void watch_things(engine::World& world);
    void watch_resources(engine::World& world);
    void watch_clock();

    std::shared_ptr<Counter> counter_;
    std::shared_ptr<WatchdogMemory> memory_;
    WatchdogLimits limits_;
    long long frames_ = 0;
    bool first_look_ = true; // the first frame of this start: what the last one left is compared

    bool in_match_ = false;
    int starts_before_match_ = 0;
    bool logged_shop_ = false, logged_starts_ = false;
    double match_played_ = 0.0;
    bool logged_match_ = false;

    double human_acted_ = 0.0;
    bool human_has_control_ = true; // a control on screen at the last look
    bool logged_human_ = false;

    std::array<double, 3> ready_at_{};
    std::array<bool, 3> logged_player_{};

    bool logged_negative_ = false, logged_balance_ = false, logged_progress_ = false;
    // The balance and the won coins at the end of the last frame; adverts watched and not yet paid.
    int last_balance_ = 0, last_to_add_ = 0, last_offer_ = 0;
    int advert_credits_ = 0;
    bool advert_credited_ = false; // the advert on show has been counted
    bool logged_move_ = false, logged_multiply_ = false;

    std::array<bool, 5> logged_save_{};
    std::pair<int, int> last_level_{0, 0};
    int steps_this_match_ = 0;
    bool logged_step_ = false, logged_level_file_ = false, logged_win_step_ = false;

    bool logged_owned_ = false, logged_worn_ = false;
    bool first_things_ = true; // the first look at them in this start
    bool logged_memory_ = false, logged_hang_ = false;

    // The wall clock of the frames, kept by a thread of the watchdog's own.
    std::atomic<long long> last_beat_ns_{0};
    std::atomic<double> frame_limit_{60.0};
    std::atomic<double> hung_for_{0.0}; // set by the clock when a frame has not returned
    std::mutex clock_mutex_;
    std::condition_variable clock_wake_;
    bool clock_stop_ = false;
    std::function<void(const std::string&)> on_hang_;
    std::thread clock_;
};

} // namespace app
