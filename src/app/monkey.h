// The monkey of --monkey: random fingers on the game, through the same touches a person makes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "platform/core/math.h"
#include "platform/world.h"

namespace app {

struct Options;
class Recording;

// What a monkey has done, carried from one start of the game to the next.
struct MonkeyCounts {
    int taps = 0;
    int swipes = 0;
    int quits = 0;
    double seconds_before = 0.0; // game time of the starts before this one
};

// Presses whatever controls are on screen (found generically, so new screens are covered as they
// come), swipes at random and, now and then, aims a swipe at the target the way a player would, so
// that matches are won as well as lost; between gestures it pauses, mostly briefly. It favours
// what has locked the game before: two quick taps on one control, and a tap on one control
// followed at once by a tap on another (the second chosen from what is on screen by then). It
// presses a control that ends the run only when its run goes on after it (see
// run_monkey_headless), and then rarely. Its other fingers: a second finger down during a swipe,
// typing (and rubbing out) in a focused text field, Escape, the window losing focus and a new
// screen size. An advert on show covers the game: the monkey waits for its close button and
// closes it, as a player must. Its own random numbers, seeded, so a run replays; its own clock is
// the unscaled one, so a pause it pressed does not stop its fingers.
class Monkey : public engine::Subsystem {
public:
    explicit Monkey(std::uint64_t seed, MonkeyCounts counts = {});
    void update(engine::World& world) override;

    // Headless, where the run starts the game again after a Quit and the screen is the world's.
    void allow_quit_and_resize(bool allowed) { quits_and_resizes_ = allowed; }
    // In the window: a new size is asked of `resize_window` (the screen follows once the window
    // has taken it; empty in a replay, whose recording brings the sizes), and a Quit leaves the
    // data as a player's does, after which the run goes on in the same world (the window's frames
    // belong to one world for the window's life).
    void play_in_window(std::function<bool(int width, int height)> resize_window);
    void end_frame(engine::World& world) override;

    int taps() const { return counts_.taps; }
    int swipes() const { return counts_.swipes; }
    const MonkeyCounts& counts() const { return counts_; }
    // The seed of the monkey of the game's start number `start` (0 the first) in a run of `seed`.
    static std::uint64_t seed_for_start(std::uint64_t seed, int start) {
        return seed + static_cast<unsigned>(start);
    }

private:
    enum class FollowUp { none, same_spot, another_control };

    void act(engine::World& world);
    bool tap_a_control(engine::World& world);
    void tap_at(engine::World& world, engine::Vec2 at);
    void lift(engine::World& world, engine::Vec2 at);
    bool aimed_swipe(engine::World& world);
    void random_swipe(engine::World& world);
    void begin_swipe(engine::World& world, engine::Vec2 from, engine::Vec2 to, double seconds);
    void feed_swipe(engine::World& world);
    bool watch_advert(engine::World& world);
    void other_finger(engine::World& world);
    void type_something(engine::World& world);
    void resize(engine::World& world);
    double pause();
    float uniform(float a, float b);
    bool chance(float p);
    int below(int n);

    std::mt19937_64 rng_;
    double next_action_ = 0.0;
    MonkeyCounts counts_;
    bool quits_and_resizes_ = false;
    bool in_window_ = false;
    std::function<bool(int, int)> resize_window_;
    std::optional<std::pair<int, int>> asked_size_; // asked of the window, not yet taken
    bool quit_now_ = false;                         // the next tap goes for a control that ends the run
    bool quitting_ = false;                         // and the finger on it comes up there
    std::optional<double> close_advert_at_;
    bool escape_held_ = false;

    // The second finger: down at second_down_at_, up at second_up_at_.
    enum class Second { idle, due, down } second_ = Second::idle;
    double second_down_at_ = 0.0, second_up_at_ = 0.0;
    engine::Vec2 second_at_{0.0f};

    // A second tap due soon after the first one.
    FollowUp follow_up_ = FollowUp::none;
    double follow_up_at_ = 0.0;
    engine::Vec2 last_tap_{0.0f};
    // A finger is down and comes up in the next update.
    bool lift_pending_ = false;

    // A swipe under way: pressed at from_, released at to_ after swipe_seconds_.
    bool swiping_ = false;
    double swipe_start_ = 0.0, swipe_seconds_ = 0.0;
    engine::Vec2 from_{0.0f}, to_{0.0f};
};

// A monkey run headless: the game, the watchdog and the monkey, frame after frame up to
// `frame_limit` (-1: until stopped; the frames then keep a real frame rate). A Quit starts the game
// again in a fresh world on the same data folder, as a player would restart it, under a watchdog
// that remembers what the last start left. `stop`, asked between frames, ends the run with its
// code; `report` gets the last world and the run's code and returns the exit code.
int run_monkey_headless(const Options& options, Recording* recording, long long frame_limit,
                        const std::function<std::optional<int>()>& stop,
                        const std::function<int(engine::World&, int)>& report);

} // namespace app
