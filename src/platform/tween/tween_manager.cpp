// Making tweens of transforms and values, and the animate pass that drives them.
#include "platform/tween/tween_manager.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/tween/shake_tween.h"
#include "platform/tween/value_tween.h"

namespace engine {

namespace {

template <class T, class Get, class Set> std::shared_ptr<TweenCore> value_core(Get get, Set set, T to) {
    return std::make_shared<ValueTweenCore<T>>(std::function<T()>(std::move(get)),
                                               std::function<void(T)>(std::move(set)), to);
}

// The getters and setters below hold the transform by reference. Setting the target is what keeps
// them from being called after the object is destroyed, since the core checks it before each step.
std::shared_ptr<TweenCore> bound(std::shared_ptr<TweenCore> core, Transform& transform) {
    core->target = transform.object().life();
    return core;
}

} // namespace

// A negative duration counts as zero, and such a tween lands on its end value in its first pass
// once any delay is over. The core must not be null. The list and the returned handle share it.
Tween TweenManager::play(std::shared_ptr<TweenCore> core, float duration) {
    core->duration = std::max(0.0f, duration);
    running_.push_back(core);
    return Tween(std::move(core));
}

Tween TweenManager::move_local(Transform& t, Vec3 to, float duration) {
    return play(bound(value_core<Vec3>([&t] { return t.local_position(); },
                                       [&t](Vec3 v) { t.set_local_position(v); }, to),
                      t),
                duration);
}

Tween TweenManager::move_local_x(Transform& t, float x, float duration) {
    return play(bound(value_core<float>([&t] { return t.local_position().x; },
                                        [&t](float v) {
                                            // The whole position is read afresh at each step and
                                            // only x replaced, so y and z can be changed by
                                            // something else while this tween runs.
                                            Vec3 p = t.local_position();
                                            p.x = v;
                                            t.set_local_position(p);
                                        },
                                        x),
                      t),
                duration);
}

Tween TweenManager::move(Transform& t, Vec3 world_to, float duration) {
    return play(
        bound(value_core<Vec3>([&t] { return t.position(); }, [&t](Vec3 v) { t.set_position(v); }, world_to),
              t),
        duration);
}

Tween TweenManager::scale(Transform& t, float uniform, float duration) {
    return scale(t, Vec3(uniform), duration);
}

Tween TweenManager::scale(Transform& t, Vec3 to, float duration) {
    return play(
        bound(value_core<Vec3>([&t] { return t.local_scale(); }, [&t](Vec3 v) { t.set_local_scale(v); }, to),
              t),
        duration);
}

Tween TweenManager::shake_scale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                                bool fade_out) {
    // There is no end value to give: the shake returns to the scale it found when it began.
    return play(bound(std::make_shared<ShakeScaleCore>(t, strength, vibrato, randomness, fade_out), t),
                duration);
}

Tween TweenManager::to_float(std::function<float()> get, std::function<void(float)> set, float to,
                             float duration) {
    // No target is set here, so whatever the two functions refer to must outlive the tween unless
    // the caller binds it.
    return play(value_core<float>(std::move(get), std::move(set), to), duration);
}

Tween TweenManager::to_vec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                            float duration) {
    return play(value_core<Vec3>(std::move(get), std::move(set), to), duration);
}

Tween TweenManager::to_color(std::function<Color()> get, std::function<void(Color)> set, Color to,
                             float duration) {
    return play(value_core<Color>(std::move(get), std::move(set), to), duration);
}

Sequence TweenManager::sequence() {
    auto core = std::make_shared<SequenceCore>();
    // Scheduled directly rather than through `play`, because the duration starts at zero and grows
    // as items are placed. If nothing has been placed by the next animate step, the sequence
    // completes there.
    running_.push_back(core);
    return Sequence(std::move(core));
}

void TweenManager::kill_all(bool complete) {
    // Copied: completion callbacks may make new tweens, which survive this call.
    auto all = running_;
    for (auto& core : all)
        if (!core->owned_by_sequence) core->kill(complete);
}

int TweenManager::kill_target(const Object& target, bool complete) {
    auto all = running_;
    int killed = 0;
    for (auto& core : all)
        if (!core->owned_by_sequence && !core->ended() && core->target == target.life()) {
            core->kill(complete);
            ++killed;
        }
    return killed;
}

size_t TweenManager::count() const {
    // Ended and handed-over tweens stay in the list until the end of an animate pass, so the
    // list's size alone would count too many.
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [](const auto& c) {
        return !c->ended() && !c->owned_by_sequence;
    }));
}

void TweenManager::animate(World& world) {
    const Time& time = world.time();
    // By index: callbacks and the routines they resume may add tweens, which join this pass.
    for (size_t i = 0; i < running_.size(); ++i) {
        // A copy, not a reference: a tween added during the step can move the vector's storage,
        // and the copy also keeps the core alive while it runs.
        std::shared_ptr<TweenCore> core = running_[i];
        if (core->ended() || core->owned_by_sequence) continue;
        if (core->fresh) {
            // The clock stays at 0 in the first pass, so the time of the frame that made the tween
            // is not charged to it. At 60 frames per second a 0.5 s tween ends in its 31st pass,
            // 30 frame times after the first.
            core->fresh = false;
        } else {
            core->clock += core->ignore_time_scale ? time.unscaled_delta : time.frame_delta;
        }
        core->advance_to(core->clock);
    }
    // Removal waits until the loop is over, so the indices stay valid while callbacks run. A tween
    // that joined a sequence is dropped here too and lives on through the sequence's own share.
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const auto& c) { return c->ended() || c->owned_by_sequence; }),
                   running_.end());
}

} // namespace engine
