// A sequence: tweens and callbacks placed on one timeline that plays as a single tween.
#pragma once

#include <functional>
#include <vector>

#include "platform/tween/tween.h"

namespace engine {

// The timeline of a sequence. It stops (killed: what is left does not run) as soon as the object
// of any of its tweens is destroyed. Items run in the order of their start times (items that start
// together in the order they were added); a tween captures its start value when the timeline
// reaches it, so an appended tween starts from where the previous one left the object.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween; // or
        std::function<void()> callback;
        bool done = false;
    };

    bool advance_to(double t) override;
    // Completing plays every remaining child and callback to its end, in order.
    void kill(bool complete) override;
    double span() const override { return delay + duration; }
    void place(double at, std::shared_ptr<TweenCore> tween);
    void place(double at, std::function<void()> callback);
    void extend_to(double end);

protected:
    void apply(float) override {}
    void end_killed() override;

private:
    void kill_children();
    std::vector<Item> items_; // sorted by `at`, stable
};

// The handle of a sequence; the manager's sequence() makes one. It starts playing at the next
// animate step, so build it in one go.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<SequenceCore> core) : Tween(std::move(core)) {}

    // After everything placed so far.
    Sequence& append(const Tween& tween);
    // At `seconds` from the start of the sequence; the sequence grows to hold it.
    Sequence& insert(float seconds, const Tween& tween);
    Sequence& append_callback(std::function<void()> fn);
    Sequence& insert_callback(float seconds, std::function<void()> fn);
    Sequence& append_interval(float seconds);

private:
    SequenceCore* sequence() const { return static_cast<SequenceCore*>(core_.get()); }
};

} // namespace engine
