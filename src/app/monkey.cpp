// The monkey of --monkey: random taps, swipes and pauses, biased towards quick double and cross taps.
#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/watchdog.h"
#include "flow/GameManager.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Match_Modes.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "players/Player_Controller.h"

namespace app {

namespace {

constexpr double kQuickTapMin = 0.02; // the second of two quick taps, after the first
constexpr double kQuickTapMax = 0.15;

std::vector<engine::ControlOnScreen> pressable(engine::World& world, bool with_exit) {
    std::vector<engine::ControlOnScreen> controls = engine::controls_on_screen(world);
    if (!with_exit)
        std::erase_if(controls,
                      [](const engine::ControlOnScreen& c) { return leaves_the_game(c.control->object()); });
    return controls;
}

// What a thumb types into a name field: letters, digits, spaces, marks, letters of other scripts.
constexpr const char* kTyped[] = {"a",  "Z",   "7", " ", "-", "_",  ".",    "'",
                                  "\"", "<b>", "é", "ß", "ж", "名", "🙂", "\t"};

// A press there would end the run: the monkey lifts its finger elsewhere.
bool over_the_exit(engine::World& world, engine::Vec2 at) {
    const engine::UiHit hit = engine::hit_test(world, at);
    return hit.control && leaves_the_game(hit.control->object());
}

bool in_a_match() {
    return match_modes::match_on_show();
}

Player_Controller* human_who_may_throw() {
    const auto id = static_cast<size_t>(GameManager::mainPlayer);
    if (id >= GameManager::Players_Instances.size()) return nullptr;
    auto* p = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[id]);
    if (!p || !p->m_MainPlayer_CanShoot || GameManager::WinnerGame || !p->target) return nullptr;
    return p;
}

} // namespace

Monkey::Monkey(std::uint64_t seed, MonkeyCounts counts) : rng_(seed ^ 0x4D4F4E4B4559ull), counts_(counts) {}

// Of 0 .. n-1 (n > 0), from the generator's own bits: the same on every standard library.
int Monkey::below(int n) {
    return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n));
}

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
    if (held && leaves_the_game(held->object()) && !quitting_) {
        at = engine::Vec2{0.0f, 0.0f};
        if (over_the_exit(world, at)) at = engine::Vec2{static_cast<float>(world.screen().width - 1), 0.0f};
        in.touch_move(0, at);
    }
    in.set_pointer(at);
    in.touch_up(0, at);
    quitting_ = false;
}

void Monkey::update(engine::World& world) {
    const double now = world.time().unscaled_time;
    if (asked_size_ && world.screen().width == asked_size_->first &&
        world.screen().height == asked_size_->second) {
        engine::log::info("The window has taken " + std::to_string(asked_size_->first) + "x" +
                          std::to_string(asked_size_->second));
        asked_size_.reset();
    }
    if (escape_held_) {
        escape_held_ = false;
        world.input().key_event(engine::Key::escape, false);
    }
    other_finger(world);
    if (watch_advert(world)) return;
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

// An advert covers the whole screen: nothing under it can be pressed. A player waits for its close
// button, looks at it a moment, and closes it.
bool Monkey::watch_advert(engine::World& world) {
    const auto network = engine::sdk::TestAdNetwork::current();
    const auto advert = network ? network->showing() : std::nullopt;
    if (!advert) {
        close_advert_at_.reset();
        return false;
    }
    if (lift_pending_) {
        lift_pending_ = false;
        lift(world, last_tap_);
    }
    if (swiping_) {
        swiping_ = false;
        world.input().touch_up(0, to_);
    }
    follow_up_ = FollowUp::none;
    const double now = world.time().unscaled_time;
    if (!advert->can_close()) return true;
    if (!close_advert_at_) close_advert_at_ = now + uniform(0.3f, 3.0f);
    if (now >= *close_advert_at_) {
        network->close();
        close_advert_at_.reset();
        next_action_ = now + pause();
    }
    return true;
}

// A second finger: down somewhere while the first one swipes or taps, up a little later.
void Monkey::other_finger(engine::World& world) {
    const double now = world.time().unscaled_time;
    engine::Input& in = world.input();
    if (second_ == Second::due && now >= second_down_at_) {
        in.touch_down(1, second_at_);
        second_ = Second::down;
    } else if (second_ == Second::down && now >= second_up_at_) {
        in.touch_up(1, second_at_);
        second_ = Second::idle;
    }
}

void Monkey::type_something(engine::World& world) {
    engine::Input& in = world.input();
    auto press = [&in](engine::Key key) {
        in.key_event(key, true);
        in.key_event(key, false);
    };
    if (chance(0.2f)) {
        for (int i = below(6) + 1; i > 0; --i)
            press(engine::Key::backspace);
        return;
    }
    std::string text;
    const int letters = chance(0.1f) ? 40 + below(40) : 1 + below(12);
    for (int i = 0; i < letters; ++i)
        text += kTyped[below(static_cast<int>(std::size(kTyped)))];
    in.type_text(text);
    if (chance(0.3f)) press(engine::Key::enter);
}

void Monkey::play_in_window(std::function<bool(int, int)> resize_window) {
    quits_and_resizes_ = true;
    in_window_ = true;
    resize_window_ = std::move(resize_window);
}

// Headless the screen is the world's; the window's size is the window manager's, which the world's
// screen follows at a later frame's events.
void Monkey::resize(engine::World& world) {
    int width = 540, height = 960;
    if (!chance(0.5f)) {
        width = 240 + below(1400);
        height = 240 + below(1800);
    }
    if (!in_window_) {
        world.screen().width = width;
        world.screen().height = height;
        return;
    }
    engine::log::info("The monkey resizes the window to " + std::to_string(width) + "x" +
                      std::to_string(height));
    asked_size_ = {width, height};
    if (resize_window_) resize_window_(width, height);
}

// The window's frames stop at a Quit, and the window cannot take a fresh world: the Quit has left
// the data as it leaves a player's (every save is written as it changes; the log is flushed here),
// and the run goes on in the same world, at the screen the Quit was pressed on.
void Monkey::end_frame(engine::World& world) {
    if (!in_window_ || !world.quit_requested()) return;
    world.withdraw_quit();
    engine::log::info("The monkey quit the game; in the window the run goes on in the same world");
    engine::log::flush();
}

void Monkey::act(engine::World& world) {
    const double now = world.time().unscaled_time;
    // The rarer fingers first: the window losing focus, Escape, a new screen size, typing.
    // In a match they are rarer: each of them pauses it, and matches should be played to their end.
    const float rare = uniform(0.0f, 1.0f) * (in_a_match() ? 4.0f : 1.0f);
    if (rare < 0.01f) {
        world.input().lose_focus();
        next_action_ = now + pause();
        return;
    }
    // Escape in the main menu leaves the window's game: only where the run goes on after it.
    const bool in_menu =
        GameManager::Current_State &&
        GameManager::Current_State == static_cast<Game_Base_State*>(GameManager::MainMenu_Game_State);
    if (rare < 0.03f && (quits_and_resizes_ || !in_menu)) {
        world.input().key_event(engine::Key::escape, true);
        escape_held_ = true;
        next_action_ = now + pause();
        return;
    }
    if (rare < 0.035f && quits_and_resizes_) {
        resize(world);
        next_action_ = now + pause();
        return;
    }
    const engine::UiSystem* ui = world.subsystem<engine::UiSystem>();
    if (ui && ui->focused() && rare < 0.5f) {
        type_something(world);
        next_action_ = now + uniform(0.05f, 0.6f);
        return;
    }
    // Now and then the finger goes for the way out, where the run starts the game again after it.
    quit_now_ = quits_and_resizes_ && !in_a_match() && rare > 0.99f;
    if (quit_now_ && tap_a_control(world)) {
        next_action_ = now + pause();
        return;
    }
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
    std::vector<engine::ControlOnScreen> controls = pressable(world, quit_now_);
    if (quit_now_) {
        std::erase_if(controls,
                      [](const engine::ControlOnScreen& c) { return !leaves_the_game(c.control->object()); });
        quit_now_ = false;
        if (!controls.empty()) {
            ++counts_.quits;
            quitting_ = true;
            engine::log::info("The monkey's finger goes for " + controls[0].control->object().name());
            world.input().set_pointer(controls[0].center);
            world.input().touch_down(0, controls[0].center);
            lift_pending_ = true;
            last_tap_ = controls[0].center;
            ++counts_.taps;
            return true;
        }
        controls = pressable(world, false);
    }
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
    ++counts_.taps;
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
    if (second_ == Second::idle && chance(0.15f)) {
        const auto& screen = world.screen();
        second_ = Second::due;
        second_down_at_ = world.time().unscaled_time + uniform(0.0f, static_cast<float>(seconds));
        second_up_at_ = second_down_at_ + uniform(0.02f, 0.5f);
        second_at_ = {uniform(0.0f, static_cast<float>(screen.width - 1)),
                      uniform(0.0f, static_cast<float>(screen.height - 1))};
    }
    swiping_ = true;
    swipe_start_ = world.time().unscaled_time;
    swipe_seconds_ = seconds;
    from_ = from;
    to_ = to;
    world.input().set_pointer(from);
    world.input().touch_down(0, from);
    ++counts_.swipes;
}

void Monkey::feed_swipe(engine::World& world) {
    const double t = (world.time().unscaled_time - swipe_start_) / swipe_seconds_;
    if (!move_along_swipe(world.input(), from_, to_, t)) return;
    swiping_ = false;
    lift_pending_ = true;
    last_tap_ = to_;
    next_action_ = world.time().unscaled_time + pause();
}

// ---- the run ----

int run_monkey_headless(const Options& options, Recording* recording, long long frame_limit,
                        const std::function<std::optional<int>()>& stop,
                        const std::function<int(engine::World&, int)>& report) {
    constexpr float kFrame = 1.0f / 60.0f;
    const std::uint64_t seed = engine::random::current_seed();
    auto memory = std::make_shared<WatchdogMemory>();
    MonkeyCounts counts;
    long long frames = 0;
    // With nothing to stop it, the loop keeps the pace of a real frame rate instead of spinning.
    const bool paced = frame_limit < 0;
    auto next = std::chrono::steady_clock::now();
    for (int start = 0;; ++start) {
        // The last start's world is gone before the next is built: the game's class-wide fields
        // belong to one world at a time.
        engine::World world;
        if (!build_game(world, options)) return kBadDataExit;
        world.add_subsystem<Watchdog>(memory);
        Monkey& monkey = world.add_subsystem<Monkey>(Monkey::seed_for_start(seed, start), counts);
        monkey.allow_quit_and_resize(true);
        if (recording) recording->attach(world);
        std::optional<int> ended;
        for (;;) {
            if (frame_limit >= 0 && frames >= frame_limit) ended = report(world, 0);
            if (!ended)
                if (const std::optional<int> code = stop()) ended = report(world, *code);
            if (ended || world.quit_requested()) break;
            if (recording) recording->before_step(world, kFrame);
            world.step(kFrame);
            if (recording) recording->after_step(world);
            ++frames;
            if (paced) {
                if (frames % 60 == 0) engine::log::flush();
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        if (recording) recording->detach(world);
        if (ended) return *ended;
        counts = monkey.counts();
        counts.seconds_before += world.time().unscaled_time;
        engine::log::info(
            "The monkey quit the game; it starts again on the same data folder, as a player would");
    }
}

} // namespace app
