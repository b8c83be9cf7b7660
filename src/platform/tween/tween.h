// A tween: the shared state the manager advances (TweenCore) and the handle the game keeps (Tween).
//
// Lifetime: the manager, the handle and, once the tween joins one, its sequence share the core.
// A handle outlives everything safely: on a finished, killed or empty tween every call does
// nothing and completion() reads as already fired.
//
// Completion: on_complete callbacks run only when the tween really reaches its end (or is killed
// with complete = true). The completion() signal fires when the tween ends for any reason
// (reached its end, killed, or its target destroyed), so a routine awaiting it never hangs;
// it can ask completed() afterwards to tell the cases apart.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/object.h"
#include "platform/tween/easing.h"

namespace engine {

enum class TweenState { waiting, playing, completed, killed };

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Moves the tween to `t` seconds after it was placed (its delay included). Returns true once
    // it has ended. Callbacks may kill or create tweens, this one included.
    virtual bool advance_to(double t);
    virtual void kill(bool complete);
    bool ended() const { return state == TweenState::completed || state == TweenState::killed; }
    // Seconds from placement to the end, the delay included.
    virtual double span() const { return delay + duration; }

    float duration = 0.0f;
    float delay = 0.0f;
    Easing easing;
    bool ignore_time_scale = false;
    TweenState state = TweenState::waiting;
    std::vector<std::function<void()>> on_complete;
    Signal completion;
    // The object whose destruction stops the tween before it touches it again.
    std::shared_ptr<ObjectLife> target;
    // Set when the tween joined a sequence: the sequence drives it, the manager lets go.
    bool owned_by_sequence = false;
    // Manager bookkeeping: the first pass only starts it; later ones add the frame time.
    bool fresh = true;
    double clock = 0.0;

protected:
    // Captures the start value(s), once, when the delay has run out.
    virtual void begin() {}
    // Applies an eased progress; 1 means the exact end value.
    virtual void apply(float progress) = 0;
    bool target_gone() const { return target && !target->alive; }
    void complete();
    virtual void end_killed();

private:
    bool begun_ = false;
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Tween& set_ease(Easing easing);
    Tween& set_delay(float seconds);
    Tween& set_ignore_time_scale(bool ignore);
    // Binds the tween to an object: destroying it stops the tween without touching it.
    Tween& set_target(const Object& target);
    Tween& on_complete(std::function<void()> fn);

    // Ends the tween now; with complete = true it first jumps to its end value and runs its
    // completion callbacks. Does nothing on an ended tween.
    void kill(bool complete = false);

    bool valid() const { return core_ != nullptr; }
    bool active() const { return core_ && !core_->ended(); }
    bool completed() const { return core_ && core_->state == TweenState::completed; }
    bool killed() const { return core_ && core_->state == TweenState::killed; }
    float duration() const { return core_ ? core_->duration : 0.0f; }
    // `co_await tween.completion();` in a routine.
    Signal completion() const;

    const std::shared_ptr<TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<TweenCore> core_;
};

} // namespace engine
