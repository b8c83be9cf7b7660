// The --autoplay bot.
#include "app/autoplay.h"

#include <cmath>

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "platform/core/random.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "players/Player_Controller.h"
#include "support/Match_Modes.h"
#include "ui/Ui_Manager.h"

namespace app {

namespace {
constexpr double kSwipeSeconds = 0.15;

Player_Controller* human_player() {
    const int id = GameManager::mainPlayer;
    if (id < 0 || id >= static_cast<int>(GameManager::Players_Instances.size())) return nullptr;
    return dynamic_cast<Player_Controller*>(GameManager::Players_Instances[static_cast<size_t>(id)]);
}
bool tutorial_showing() {
    const Ui_Manager* ui = Ui_Manager::instance;
    if (!ui) return true; // a scene without the manager: look for the buttons as before
    for (const engine::SceneObject* panel : ui->Tutorials)
        if (panel && panel->active_in_hierarchy()) return true;
    return false;
}
} // namespace

Autoplay::Autoplay(float error_degrees, std::uint64_t seed)
    : error_degrees_(error_degrees), rng_(static_cast<std::mt19937::result_type>(seed ^ 0xB0B0CAFEull)) {}

float Autoplay::pause() {
    return engine::random::range(rng_, 0.45f, 1.0f);
}

bool Autoplay::click(engine::World& world, const char* name) {
    // Asked only of a control that takes it: a click that misses would spell out why, for nothing.
    const std::string_view wanted(name);
    for (const engine::Selectable* control : world.scene().objects_of_type<engine::Selectable>(true)) {
        const engine::SceneObject& o = control->object();
        if ((o.name() == wanted || o.tag() == wanted) && control->usable())
            return !engine::click_by_name(world, name);
    }
    return false;
}

engine::Vec2 Autoplay::swipe_for(engine::Vec3 aim, float length) {
    engine::Vec2 d{aim.x, aim.z};
    // A person cannot throw backwards: the swipe must go up the screen.
    if (d.y < 0.05f * std::fabs(d.x) || glm::length(d) < 1e-5f) d.y = std::max(0.05f * std::fabs(d.x), 0.05f);
    return engine::normalize(d) * length;
}

void Autoplay::set_enabled(engine::World& world, bool enabled) {
    if (!enabled && swiping_) {
        world.input().touch_up(0, world.input().pointer_position());
        swiping_ = false;
    }
    // Back on, it looks at the screen afresh, as if the state had just changed.
    if (enabled && !enabled_) last_state_.clear();
    enabled_ = enabled;
}

void Autoplay::update(engine::World& world) {
    if (!enabled_) return;
    const double now = world.time().time;
    if (swiping_) {
        feed_swipe(world);
        return;
    }
    if (watch_advert(world)) return;
    if (!GameManager::Current_State) return;
    const char* const state = GameManager::Current_State->name();
    if (state != last_state_) {
        last_state_ = state;
        step_ = 0;
        next_action_ = now + pause();
    }
    if (now < next_action_) return;
    act_in_state(world, state);
}

// Nothing of the game shows under a full-screen advert. The bot watches it until its close
// button has been up for a second (a scenario may finish it first), then closes it.
bool Autoplay::watch_advert(engine::World& world) {
    const auto network = engine::sdk::TestAdNetwork::current();
    const auto ad = network ? network->showing() : std::nullopt;
    if (!ad) {
        close_at_.reset();
        return false;
    }
    const double now = world.time().time;
    if (!ad->can_close()) return true;
    if (!close_at_) close_at_ = now + 1.0;
    if (now >= *close_at_) {
        network->close();
        close_at_.reset();
    }
    return true;
}

void Autoplay::act_in_state(engine::World& world, std::string_view state) {
    const double now = world.time().time;
    // The consent question of a first start comes before anything else; the bot declines.
    if (click(world, "Button_Consent_No")) {
        next_action_ = now + 0.5;
        return;
    }
    if (state == "Game_MainMenu_State") {
        if (step_ == 0 && click(world, "ButtonStart")) step_ = 1;
        next_action_ = now + pause() + 1.0;
        return;
    }
    if (state == "Game_Win_State") {
        // Decline the advert, then collect; either control may be up first.
        if (click(world, "Button_No_Thanks") || click(world, "Button_Collect")) ++step_;
        next_action_ = now + pause();
        return;
    }
    if (state == "Game_Lose_State") {
        click(world, "Button_Replay");
        next_action_ = now + pause() + 1.0;
        return;
    }
    if (const Match_Mode* mode = match_modes::find(state); mode && mode->match) {
        // A tutorial panel waits for its buttons before play starts; its buttons are looked for
        // only while one shows.
        if (tutorial_showing() &&
            (click(world, "Button_Tutorial_Next") || click(world, "Button_Tutorial_Done"))) {
            next_action_ = now + pause();
            return;
        }
        if (throw_if_allowed(world)) return;
        next_action_ = now + 0.1; // look again soon, as a player watching the screen would
    }
}

bool Autoplay::throw_if_allowed(engine::World& world) {
    Player_Controller* p = human_player();
    if (!p || !p->m_MainPlayer_CanShoot || GameManager::WinnerGame) return false;
    engine::SceneObject* target = p->target.get();
    if (!target) return false;
    engine::Vec3 aim = target->transform().position() - p->transform().position();
    aim.y = 0.0f;
    const float error = engine::random::range(rng_, -error_degrees_, error_degrees_);
    aim = engine::angle_axis(error, engine::vec3::up) * aim;

    const auto& screen = world.screen();
    const float length = 0.3f * static_cast<float>(screen.height);
    from_ = engine::Vec2{0.5f * static_cast<float>(screen.width), 0.2f * static_cast<float>(screen.height)};
    to_ = from_ + swipe_for(aim, length);
    swiping_ = true;
    swipe_start_ = world.time().time;
    world.input().set_pointer(from_);
    world.input().touch_down(0, from_);
    ++swipes_;
    return true;
}

bool move_along_swipe(engine::Input& in, engine::Vec2 from, engine::Vec2 to, double t) {
    const engine::Vec2 at = t < 1.0 ? from + (to - from) * static_cast<float>(t) : to;
    in.set_pointer(at);
    in.touch_move(0, at);
    return t >= 1.0;
}

void Autoplay::feed_swipe(engine::World& world) {
    engine::Input& in = world.input();
    if (!move_along_swipe(in, from_, to_, (world.time().time - swipe_start_) / kSwipeSeconds)) return;
    in.touch_up(0, to_);
    swiping_ = false;
    next_action_ = world.time().time + pause();
}

void Autoplay::switch_on_or_off(engine::World& world, bool on) {
    world.input().record_action(on ? "autoplay on" : "autoplay off");
    Autoplay* bot = world.subsystem<Autoplay>();
    if (!bot && on) bot = &world.add_subsystem<Autoplay>(3.0f, engine::random::current_seed());
    if (bot) bot->set_enabled(world, on);
}

} // namespace app
