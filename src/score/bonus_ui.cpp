// The bonus overlay: its score, one icon per bonus ball that darkens once thrown, an intro banner.
#include "score/bonus_ui.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"

void bonus_ui::on_create() {
    instance = this;
    object().set_active(false);
}

void bonus_ui::on_enable() {
    score_bonus->text = "0";
    for (engine::Image* icon : ball_uis)
        icon->color = white;
    intro_running_ = true;
    start_routine(intro());
}

void bonus_ui::on_disable() {
    // Hiding stops the intro before its own last line can clear the flag, so it is cleared here;
    // otherwise intro_running() would stay true while the overlay is hidden.
    intro_running_ = false;
}

void bonus_ui::on_start() {
    // The intro ends by putting the banner back here, so the next showing slides it in from the
    // same place.
    cached_po = Bonus_Start->transform().local_position();
}

void bonus_ui::on_destroy() {
    if (instance == this) instance = nullptr;
}

void bonus_ui::reset_statics() {
    instance = nullptr;
}

// With eight icons, id 9 darkens icon 7 and id -2 darkens icon 0.
void bonus_ui::ball_black(int id) {
    // Past the last icon the last one darkens.
    id = std::clamp(id, 0, static_cast<int>(ball_uis.size()) - 1);
    ball_uis[static_cast<size_t>(id)]->color = black;
}

void bonus_ui::tween_completed() {
    anim_done = true;
}

// Checks the flag once a frame and returns at once if it is already set.
engine::Routine bonus_ui::wait_anim_done() {
    while (!anim_done)
        co_await engine::end_of_frame;
}

engine::Routine bonus_ui::intro() {
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    engine::Transform& banner = Bonus_Start->transform();
    const float screen_width = engine::screen_width_in_canvas_units(object());
    // A banner tween that outlives the overlay finds nobody to tell.
    auto completed = [self = engine::Ref<bonus_ui>(this)] {
        if (self) self->tween_completed();
    };

    // Each step clears the flag before starting its tween. Left true by the step before, it would
    // end the next wait immediately and the moves would overlap.
    anim_done = false;
    Bonus_Start->set_active(true);
    tweens.move_local_x(banner, 0.0f, 0.2f).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.scale(banner, engine::Vec3(1.2f, 1.1f, 1.0f), 0.5f).set_ease(tweenEase).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.scale(banner, engine::Vec3(1.0f), 0.5f).set_ease(tweenEase).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.move_local_x(banner, -screen_width, 0.2f).on_complete(completed);
    co_await wait_anim_done();

    // The banner is off screen by now, and no frame passes before it is hidden, so the jump back
    // is not seen.
    banner.set_local_position(cached_po);
    Bonus_Start->set_active(false);
    intro_running_ = false;
}
