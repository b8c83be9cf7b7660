// The match notice: pops in, holds, fades, and hides again.
#include "score/Match_Notice.h"

#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

namespace {
// Runs each notice as one routine: Show stops the routine in progress and starts pop, which resets
// the visuals, scales the word up, waits, fades and deactivates it. With the default shown_for the
// fade starts after 0.25 + 1.0 = 1.25 s and ends near 1.65 s.
constexpr float kPopFrom = 0.6f;
constexpr float kPopTime = 0.25f;
constexpr float kFadeTime = 0.4f;
} // namespace

void Match_Notice::on_create() {
    instance = this;
}

void Match_Notice::on_start() {
    if (backing) backing_alpha_ = backing->color.a;
    // A Show that came before this step has already set running_, and its notice must stay
    // visible.
    if (notice && !running_.valid()) notice->object().set_active(false);
}

void Match_Notice::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Match_Notice::reset_statics() {
    instance = nullptr;
}

bool Match_Notice::showing() const {
    return notice && notice->object().active_self();
}

void Match_Notice::Show(const std::string& text, engine::Color color) {
    if (!notice) return;
    stop_routine(running_);
    running_ = start_routine(pop(text, color));
}

// The text is taken by value because the routine outlives the call to Show.
engine::Routine Match_Notice::pop(std::string text, engine::Color color) {
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    engine::Transform& t = notice->object().transform();
    // A notice cut short leaves its tweens behind: they must not fight this one.
    tweens.kill_target(notice->object());
    tweens.kill_target(*notice);
    if (backing) {
        tweens.kill_target(*backing);
        // The last fade left this alpha lowered; the word needs no such step, as its whole colour
        // is assigned below.
        backing->color.a = backing_alpha_;
    }
    notice->text = std::move(text);
    notice->color = color;
    notice->object().set_active(true);
    t.set_local_scale(engine::Vec3(kPopFrom));
    tweens.scale(t, 1.0f, kPopTime).set_ease(engine::Ease::out_back);
    co_await engine::WaitForSeconds(kPopTime + shown_for);
    // Not awaited: both fades last kFadeTime, so the wait on the word covers the backing too.
    if (backing) engine::tween_alpha(*backing, 0.0f, kFadeTime);
    co_await engine::tween_alpha(*notice, 0.0f, kFadeTime).completion();
    notice->object().set_active(false);
    running_ = {};
}
