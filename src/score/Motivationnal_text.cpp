// The motivational panel: a short message on a tinted background that slides across on a hit.
#include "score/Motivationnal_text.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

void Motivationnal_text::on_create() {
    instance = this;
}

void Motivationnal_text::on_start() {
    engine::Transform& panel = Motivation_Text_parent->transform();
    panel.set_local_position(panel.local_position() +
                             engine::Vec3(engine::screen_width_in_canvas_units(object()), 0.0f, 0.0f));
    cached_po = panel.local_position();
    Motivation_Text_parent->set_active(false);
}

void Motivationnal_text::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Motivationnal_text::reset_statics() {
    instance = nullptr;
}

void Motivationnal_text::tween_completed() {
    anim_done = true;
}

engine::Routine Motivationnal_text::wait_anim_done() {
    while (!anim_done)
        co_await engine::end_of_frame;
}

engine::Routine Motivationnal_text::Motivate_Player(int id) {
    // Past the last message the player keeps the last one; a negative count gets the first.
    id = std::clamp(id, 0, static_cast<int>(colors.size()) - 1);
    const auto index = static_cast<size_t>(id);
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    engine::Transform& panel = Motivation_Text_parent->transform();
    engine::Transform& message = Motivation_Text->transform();
    const float screen_width = engine::screen_width_in_canvas_units(object());
    // The tweens outlive nothing they point at: the panel's tweens stop with the panel, and a
    // completion after this component is gone finds nobody to tell.
    auto completed = [self = engine::Ref<Motivationnal_text>(this)] {
        if (self) self->tween_completed();
    };

    engine::tween_color(*background, colors[index], 0.1f);

    anim_done = false;
    Motivation_Text->text = Text_Motivation[index];
    Motivation_Text_parent->set_active(true);
    tweens.move_local_x(panel, 0.0f, 0.2f).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.scale(message, engine::Vec3(1.2f, 1.1f, 1.0f), 0.5f).set_ease(tweenEase).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.scale(message, engine::Vec3(1.0f), 0.5f).set_ease(tweenEase).on_complete(completed);
    co_await wait_anim_done();

    anim_done = false;
    tweens.move_local_x(panel, -screen_width, 0.2f).on_complete(completed);
    co_await wait_anim_done();

    Motivation_Text->text = "";
    panel.set_local_position(cached_po);
    Motivation_Text_parent->set_active(false);
}
