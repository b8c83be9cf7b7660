// The --autoplay bot: plays like a person, through the same touches and clicks a person makes.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/world.h"

namespace app {

// One frame of a swipe that the bot or the monkey feeds: touch 0 and the pointer move a fraction t
// of the way from `from` to `to`. True once t reaches 1, with the finger on `to` (still down).
bool move_along_swipe(engine::Input& input, engine::Vec2 from, engine::Vec2 to, double t);

// In the main menu it presses start; it closes tutorial panels; whenever the human player may
// throw it waits a human-like moment and swipes upward towards the target, off by a random
// angle of at most `error_degrees`; on the win screen it declines the advert and collects the
// coins; on the lose screen it replays. It declines the consent question of a first start, and
// watches an advert on show to the end before closing it. Its own random numbers, so it never
// shifts the game's.
class Autoplay : public engine::Subsystem {
public:
    Autoplay(float error_degrees, std::uint64_t seed);
    void update(engine::World& world) override;

    int swipes() const { return swipes_; }

    // Off, the bot leaves the human player's turns and the controls to whoever else plays; a
    // swipe it has begun is let go where the finger is, so no touch stays held.
    void set_enabled(engine::World& world, bool enabled);
    // What the script's "autoplay on|off" does: the bot of --autoplay when there is one, otherwise
    // a new one with the default aim (seeded from the game's seed). Kept for a replay.
    static void switch_on_or_off(engine::World& world, bool on);
    bool enabled() const { return enabled_; }

    // The swipe (screen pixels, origin bottom-left) that aims the human player along the ground
    // direction `aim` (x, z): screen x is world x, screen y is world z. Always upward.
    static engine::Vec2 swipe_for(engine::Vec3 aim, float length);

private:
    void act_in_state(engine::World& world, std::string_view state);
    bool watch_advert(engine::World& world);
    bool throw_if_allowed(engine::World& world);
    void feed_swipe(engine::World& world);
    float pause();
    bool click(engine::World& world, const char* name);

    bool enabled_ = true;
    float error_degrees_;
    std::mt19937 rng_;
    std::string last_state_;
    double next_action_ = 0.0;
    std::optional<double> close_at_; // when the bot closes the advert on show
    int step_ = 0;
    int swipes_ = 0;
    // A swipe in progress: pressed at from_, released at to_ after kSwipeSeconds.
    bool swiping_ = false;
    double swipe_start_ = 0.0;
    engine::Vec2 from_{0.0f}, to_{0.0f};
};

} // namespace app
