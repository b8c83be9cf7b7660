// The life of one tween: waiting out its delay, playing, completing or being killed.
#include "platform/tween/tween.h"

namespace engine {

namespace {
// Frame times are summed in double; this absorbs the rest of float durations so a 0.5 s tween
// at 60 frames per second ends on its 30th frame, not the 31st.
constexpr double kEndSlack = 1e-5;
} // namespace

bool TweenCore::advance_to(double t) {
    if (ended()) return true;
    if (target_gone()) {
        end_killed();
        return true;
    }
    if (t < delay - kEndSlack) return false;
    if (!begun_) {
        begun_ = true;
        state = TweenState::playing;
        begin();
    }
    const double local = t > delay ? t - delay : 0.0;
    if (local >= duration - kEndSlack) {
        apply(1.0f);
        complete();
        return true;
    }
    apply(easing(static_cast<float>(local / duration)));
    return false;
}

void TweenCore::kill(bool jump_to_end) {
    if (ended()) return;
    if (!jump_to_end || target_gone()) {
        end_killed();
        return;
    }
    if (!begun_) {
        begun_ = true;
        begin();
    }
    apply(1.0f);
    complete();
}

void TweenCore::complete() {
    state = TweenState::completed;
    // Copied: a callback may add another one or drop the last handle to this tween.
    auto callbacks = on_complete;
    for (auto& fn : callbacks)
        fn();
    completion.fire();
}

void TweenCore::end_killed() {
    state = TweenState::killed;
    completion.fire();
}

Tween& Tween::set_ease(Easing easing) {
    if (core_) core_->easing = std::move(easing);
    return *this;
}

Tween& Tween::set_delay(float seconds) {
    if (core_) core_->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::set_ignore_time_scale(bool ignore) {
    if (core_) core_->ignore_time_scale = ignore;
    return *this;
}

Tween& Tween::set_target(const Object& target) {
    if (core_) core_->target = target.life();
    return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
    if (core_ && fn && !core_->ended()) core_->on_complete.push_back(std::move(fn));
    return *this;
}

void Tween::kill(bool complete) {
    // Held: the callbacks may drop the caller's own handle.
    if (auto core = core_) core->kill(complete);
}

Signal Tween::completion() const {
    if (core_) return core_->completion;
    Signal done;
    done.fire();
    return done;
}

} // namespace engine
