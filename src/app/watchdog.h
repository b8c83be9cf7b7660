// The watchdog of --monkey: checks, every frame, what must hold however the game is played, and logs
// each breach as an error line starting with "invariant:".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace engine {
class SceneObject;
}

namespace app {

// The controls a monkey leaves alone and the watchdog does not count as a way to act: the ones
// that end the run.
bool leaves_the_game(const engine::SceneObject& control);

// What it watches:
// - the human can always act within 30 s of game time: a control to press, or a throw to make;
// - no match runs with the shop flagged open;
// - exactly one analytics start event per match;
// - every active player in a match can throw again within 15 s of its last throw;
// - the balance is never negative and equals "/Currency.dt" whenever no count is running;
// - the saved progress never goes backwards.
// A breach is logged once when it begins, and counted; the same breach is logged again only after
// it has ended. The watchdog counts analytics events by standing in front of the analytics sink
// for as long as it lives.
class Watchdog : public engine::Subsystem {
public:
    static constexpr double kHumanMayActWithin = 30.0;
    static constexpr double kPlayerThrowsAgainWithin = 15.0;

    Watchdog();
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void end_frame(engine::World& world) override;

    int breaches() const { return static_cast<int>(breach_lines_.size()); }
    const std::vector<std::string>& breach_lines() const { return breach_lines_; }
    // Matches decided: a play mode left for the win or the lose screen.
    int matches() const { return matches_; }

private:
    struct Counter;
    // A breach that holds now: logged when `holds` turns true, re-armed when it turns false.
    void check(bool holds, bool& logged, const std::string& what, engine::World& world);
    void watch_matches(engine::World& world, double now);
    void watch_human(engine::World& world, double now);
    void watch_players(engine::World& world, double now);
    void watch_saves(engine::World& world);

    std::shared_ptr<Counter> counter_;
    std::vector<std::string> breach_lines_;
    int matches_ = 0;
    long long frames_ = 0;

    bool in_match_ = false;
    int starts_before_match_ = 0;
    bool logged_shop_ = false, logged_starts_ = false;

    double human_acted_ = 0.0;
    bool human_has_control_ = true; // a control on screen at the last look
    bool logged_human_ = false;

    std::array<double, 3> ready_at_{};
    std::array<bool, 3> logged_player_{};

    bool logged_negative_ = false, logged_balance_ = false, logged_progress_ = false;
    int best_level_ = -1, best_sub_level_ = -1;
};

} // namespace app
