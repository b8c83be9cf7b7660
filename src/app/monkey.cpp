// The monkey of --monkey: random taps, swipes and pauses, biased towards quick double and cross taps.
#include "app/monkey.h"

#include <algorithm>
#include <vector>

#include "app/autoplay.h"
#include "app/watchdog.h"
#include "flow/GameManager.h"
#include "flow/Game_BonusMode_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "players/Player_Controller.h"

namespace app {

namespace {

constexpr double kQuickTapMin = 0.02; // the second of two quick taps, after the first
constexpr double kQuickTapMax = 0.15;

std::vector<engine::ControlOnScreen> pressable(engine::World& world) {
    std::vector<engine::ControlOnScreen> controls = engine::controls_on_screen(world);
    std::erase_if(controls,
                  [](const engine::ControlOnScreen& c) { return leaves_the_game(c.control->object()); });
    return controls;
}

// A press there would end the run: the monkey lifts its finger elsewhere.
bool over_the_exit(engine::World& world, engine::Vec2 at) {
    const engine::UiHit hit = engine::hit_test(world, at);
    return hit.control && leaves_the_game(hit.control->object());
}

bool in_a_match() {
    const Game_Base_State* s = GameManager::Current_State;
    return s && (s == GameManager::NormalMode_Game_State || s == GameManager::TimeMode_Game_State ||
                 s == GameManager::BonusMode_Game_State);
}

Player_Controller* human_who_may_throw() {
    const auto id = static_cast<size_t>(GameManager::mainPlayer);
    if (id >= GameManager::Players_Instances.size()) return nullptr;
    auto* p = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[id]);
    if (!p || !p->m_MainPlayer_CanShoot || GameManager::WinnerGame || !p->target) return nullptr;
    return p;
}

} // namespace

Monkey::Monkey(std::uint64_t seed) : rng_(seed ^ 0x4D4F4E4B4559ull) {}

float Monkey::uniform(float a, float b) {
    return engine::random::range(rng_, a, b);
}

bool Monkey::chance(float p) {
    return uniform(0.0f, 1.0f) < p;
}

// Mostly quick, sometimes a look at the screen, now and then long enough for a match to play on.
double Monkey::pause() {
    const float kind = uniform(0.0f, 1.0f);
    if (kind < 0.55f) return uniform(0.03f, 0.4f);
    if (kind < 0.9f) return uniform(0.4f, 2.5f);
    return uniform(2.5f, 12.0f);
}

// The finger that went down last frame comes up now, where it went down; unless it landed on a
// control that ends the run (one that slid under it meanwhile), which it slides off first.
void Monkey::lift(engine::World& world, engine::Vec2 at) {
    engine::Input& in = world.input();
    const engine::UiSystem* ui = world.subsystem<engine::UiSystem>();
    const engine::Selectable* held = ui ? ui->pressed() : nullptr;
    if (held && leaves_the_game(held->object())) {
        at = engine::Vec2{0.0f, 0.0f};
        if (over_the_exit(world, at)) at = engine::Vec2{static_cast<float>(world.screen().width - 1), 0.0f};
        in.touch_move(0, at);
    }
    in.set_pointer(at);
    in.touch_up(0, at);
}

void Monkey::update(engine::World& world) {
    const double now = world.time().unscaled_time;
    if (lift_pending_) {
        lift_pending_ = false;
        lift(world, last_tap_);
        return;
    }
    if (swiping_) {
        feed_swipe(world);
        return;
    }
    if (follow_up_ != FollowUp::none && now >= follow_up_at_) {
        const FollowUp what = follow_up_;
        follow_up_ = FollowUp::none;
        if (what == FollowUp::same_spot)
            tap_at(world, last_tap_);
        else
            tap_a_control(world);
        next_action_ = now + pause();
        return;
    }
    if (follow_up_ != FollowUp::none || now < next_action_) return;
    act(world);
}

void Monkey::act(engine::World& world) {
    const double now = world.time().unscaled_time;
    // In a match a player mostly throws or watches; the controls on screen then (the pause, say)
    // get a tap now and then, or no match would ever be played to its end.
    const bool may_throw = human_who_may_throw() != nullptr;
    float kind = uniform(0.0f, 1.0f);
    if (in_a_match()) {
        // A control now and then; otherwise the throw when there is one, or a look at the screen.
        if (kind >= 0.08f && may_throw)
            kind = 0.5f;
        else if (kind >= 0.08f && kind < 0.9f) {
            next_action_ = now + pause();
            return;
        }
    }
    if (kind < 0.45f) {
        if (tap_a_control(world) && chance(0.4f)) {
            follow_up_ = chance(0.5f) ? FollowUp::same_spot : FollowUp::another_control;
            follow_up_at_ = now + uniform(static_cast<float>(kQuickTapMin), static_cast<float>(kQuickTapMax));
            return;
        }
    } else if (kind < 0.8f) {
        if (!aimed_swipe(world)) random_swipe(world);
    } else if (kind < 0.93f) {
        random_swipe(world);
    } else {
        const auto& screen = world.screen();
        tap_at(world, {uniform(0.0f, static_cast<float>(screen.width - 1)),
                       uniform(0.0f, static_cast<float>(screen.height - 1))});
    }
    if (!swiping_) next_action_ = now + pause();
}

bool Monkey::tap_a_control(engine::World& world) {
    const std::vector<engine::ControlOnScreen> controls = pressable(world);
    if (controls.empty()) return false;
    const std::uint32_t pick = engine::random::below(rng_, static_cast<std::uint32_t>(controls.size()));
    // Not always dead centre: a finger lands somewhere near it.
    tap_at(world, controls[pick].center + engine::Vec2{uniform(-8.0f, 8.0f), uniform(-8.0f, 8.0f)});
    return true;
}

void Monkey::tap_at(engine::World& world, engine::Vec2 at) {
    if (over_the_exit(world, at)) return;
    engine::Input& in = world.input();
    in.set_pointer(at);
    in.touch_down(0, at);
    lift_pending_ = true;
    last_tap_ = at;
    ++taps_;
}

bool Monkey::aimed_swipe(engine::World& world) {
    Player_Controller* p = human_who_may_throw();
    if (!p) return false;
    engine::Vec3 aim = p->target->transform().position() - p->transform().position();
    aim.y = 0.0f;
    aim = engine::angle_axis(uniform(-6.0f, 6.0f), engine::vec3::up) * aim;
    const auto& screen = world.screen();
    const engine::Vec2 from{0.5f * static_cast<float>(screen.width),
                            0.2f * static_cast<float>(screen.height)};
    begin_swipe(world, from, from + Autoplay::swipe_for(aim, 0.3f * static_cast<float>(screen.height)),
                uniform(0.08f, 0.25f));
    return true;
}

void Monkey::random_swipe(engine::World& world) {
    const auto& screen = world.screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const engine::Vec2 from{uniform(0.0f, w - 1.0f), uniform(0.0f, h - 1.0f)};
    // Mostly upward, as a thrower would; sometimes any way at all.
    const engine::Vec2 by = chance(0.7f)
                                ? engine::Vec2{uniform(-0.3f * w, 0.3f * w), uniform(0.05f * h, 0.5f * h)}
                                : engine::Vec2{uniform(-w, w), uniform(-h, h)};
    const engine::Vec2 to{std::clamp(from.x + by.x, 0.0f, w - 1.0f),
                          std::clamp(from.y + by.y, 0.0f, h - 1.0f)};
    begin_swipe(world, from, to, uniform(0.03f, 0.4f));
}

void Monkey::begin_swipe(engine::World& world, engine::Vec2 from, engine::Vec2 to, double seconds) {
    if (over_the_exit(world, from)) return;
    swiping_ = true;
    swipe_start_ = world.time().unscaled_time;
    swipe_seconds_ = seconds;
    from_ = from;
    to_ = to;
    world.input().set_pointer(from);
    world.input().touch_down(0, from);
    ++swipes_;
}

void Monkey::feed_swipe(engine::World& world) {
    const double t = (world.time().unscaled_time - swipe_start_) / swipe_seconds_;
    if (!move_along_swipe(world.input(), from_, to_, t)) return;
    swiping_ = false;
    lift_pending_ = true;
    last_tap_ = to_;
    next_action_ = world.time().unscaled_time + pause();
}

} // namespace app
