// The panel animator: slides screen elements on and off the screen and plays the end-of-match jingles.
#include "ui/Ui_Animation_Manager.h"

#include "platform/audio/audio_source.h"
#include "platform/tween/tween_manager.h"

namespace {

// Far enough past either edge of the portrait canvas for the element to be out of sight.
const engine::Vec3 kOffScreen{2000.0f, 0.0f, 0.0f};
constexpr float kMoveSeconds = 0.3f;
constexpr float kScaleSeconds = 0.2f;
constexpr float kOutScale = 0.3f;
constexpr float kInStartScale = 0.5f;

} // namespace

void Ui_Animation_Manager::on_create() {
    instance = this;
}

void Ui_Animation_Manager::on_destroy() {
    if (instance == this) instance = nullptr;
}

// A screen shown again before its last slide ended (a shop opened and closed at once, say) must
// not take the spot where the slide left it for its resting place: it would stay off its place,
// or off the screen, for the rest of the run.
engine::Vec3 Ui_Animation_Manager::resting_place(engine::Transform& t) {
    auto it = slides_.find(&t);
    if (it == slides_.end()) return t.local_position();
    Slide& last = it->second;
    if (last.element.get() != &t.object() || !last.sequence.active()) return t.local_position();
    last.sequence.kill();
    return last.rest;
}

void Ui_Animation_Manager::Ui_out(engine::Transform& t) {
    const engine::Vec3 start_pos = resting_place(t);
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    engine::Sequence sequence = tweens.sequence();
    sequence.insert(0.0f, tweens.move_local(t, start_pos - kOffScreen, kMoveSeconds))
        .insert(0.0f, tweens.scale(t, kOutScale, kScaleSeconds))
        .append_callback([&t, start_pos] { ON_ui_out_end(t, start_pos); });
    slides_[&t] = {&t.object(), sequence, start_pos};
}

void Ui_Animation_Manager::ON_ui_out_end(engine::Transform& t, engine::Vec3 pos) {
    t.object().set_active(false);
    t.set_local_position(pos);
}

void Ui_Animation_Manager::Ui_in(engine::Transform& t) {
    const engine::Vec3 start_pos = resting_place(t);
    t.set_local_scale(engine::Vec3(kInStartScale));
    t.set_local_position(start_pos + kOffScreen);
    t.object().set_active(true);
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    engine::Sequence sequence = tweens.sequence();
    sequence.append(tweens.move_local(t, start_pos, kMoveSeconds))
        .append(tweens.scale(t, 1.0f, kScaleSeconds))
        .append_callback([&t, start_pos] { ui_in_End(t, start_pos); });
    slides_[&t] = {&t.object(), sequence, start_pos};
}

void Ui_Animation_Manager::ui_in_End(engine::Transform& t, engine::Vec3 start_po) {
    if (!t.object().compare_tag("ButtonStart")) return;
    t.set_local_position(start_po);
    t.set_local_scale(engine::Vec3(1.0f));
}

void Ui_Animation_Manager::play_Sound(int x) {
    if (x == 0) audio_source->set_clip(Gameover);
    if (x == 1) audio_source->set_clip(win);
    audio_source->play();
}
