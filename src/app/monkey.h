// The monkey of --monkey: random fingers on the game, through the same touches a person makes.
#pragma once

#include <cstdint>
#include <random>

#include "platform/core/math.h"
#include "platform/world.h"

namespace app {

// Presses whatever controls are on screen (found generically, so new screens are covered as they
// come), swipes at random and, now and then, aims a swipe at the target the way a player would, so
// that matches are won as well as lost; between gestures it pauses, mostly briefly. It favours
// what has locked the game before: two quick taps on one control, and a tap on one control
// followed at once by a tap on another (the second chosen from what is on screen by then). It
// never presses a control that ends the run. Its own random numbers, seeded, so a run replays; its
// own clock is the unscaled one, so a pause it pressed does not stop its fingers.
class Monkey : public engine::Subsystem {
public:
    explicit Monkey(std::uint64_t seed);
    void update(engine::World& world) override;

    int taps() const { return taps_; }
    int swipes() const { return swipes_; }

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
    double pause();
    float uniform(float a, float b);
    bool chance(float p);

    std::mt19937_64 rng_;
    double next_action_ = 0.0;
    int taps_ = 0;
    int swipes_ = 0;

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

} // namespace app
