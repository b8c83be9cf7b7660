// Playing a sequence's timeline: children and callbacks in time order.
#include "platform/tween/sequence.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

namespace {
// In seconds. Absorbs rounding between the double clock and float times, for item starts as well
// as for the end.
constexpr double kEndSlack = 1e-5;
}

void SequenceCore::place(double at, std::shared_ptr<TweenCore> tween) {
    if (!tween || tween->ended()) return;
    if (tween->owned_by_sequence) {
        log::warning("Tween already belongs to a sequence; not added again");
        return;
    }
    if (!tween->fresh) log::warning("Tween added to a sequence after it started playing on its own");
    tween->owned_by_sequence = true;
    // The span is read once, here, so a delay set on the child afterwards does not lengthen the
    // sequence. It must also be read before `tween` is moved into the item.
    const double end = at + tween->span();
    Item item{at, std::move(tween), {}, false};
    auto pos =
        std::upper_bound(items_.begin(), items_.end(), at, [](double v, const Item& i) { return v < i.at; });
    items_.insert(pos, std::move(item));
    extend_to(end);
}

void SequenceCore::place(double at, std::function<void()> callback) {
    if (!callback) return;
    Item item{at, nullptr, std::move(callback), false};
    auto pos =
        std::upper_bound(items_.begin(), items_.end(), at, [](double v, const Item& i) { return v < i.at; });
    items_.insert(pos, std::move(item));
    extend_to(at);
}

void SequenceCore::extend_to(double end) {
    // Only ever grows, so an item inserted early cannot cut off what is already placed.
    if (end > duration) duration = static_cast<float>(end);
}

bool SequenceCore::advance_to(double t) {
    if (ended()) return true;
    // What is left of a sequence usually touches the objects its tweens move; it stops with them.
    const bool orphaned = std::any_of(items_.begin(), items_.end(), [](const Item& i) {
        return i.tween && i.tween->target && !i.tween->target->alive;
    });
    // Looks at finished children too: losing the object of a tween that is already done still
    // stops the rest. It comes before the delay test, so a waiting sequence stops as well.
    if (target_gone() || orphaned) {
        end_killed();
        return true;
    }
    if (t < delay - kEndSlack) return false;
    state = TweenState::playing;
    const double local = t > delay ? t - delay : 0.0;
    // By index: a callback may place more items (they are then played in this pass when due).
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        // Items are sorted by start time, so nothing after this one is due either.
        if (local < items_[i].at - kEndSlack) break;
        // The child's own clock starts at its place on the timeline and includes its delay: placed
        // at 1.0 with a delay of 0.5, at local time 2.0 it gets 1.0 and is 0.5 s into its motion.
        const double item_time = std::max(0.0, local - items_[i].at);
        if (items_[i].callback) {
            // Marked before the call, so a callback that completes this sequence does not run
            // itself again through the nested pass.
            items_[i].done = true;
            // Copied because the callback may place items, which can move the vector's storage
            // while the function is still running.
            auto fn = items_[i].callback;
            fn();
        } else {
            auto child = items_[i].tween;
            if (child->advance_to(item_time)) items_[i].done = true;
        }
        if (ended()) return true; // killed from inside a callback
    }
    const bool all_done = std::all_of(items_.begin(), items_.end(), [](const Item& i) { return i.done; });
    // The time test keeps a trailing interval alive after the last item is done. With no items and
    // no duration the sequence completes as soon as its delay is over.
    if (all_done && local >= duration - kEndSlack) {
        complete();
        return true;
    }
    return false;
}

void SequenceCore::kill(bool complete) {
    if (ended()) return;
    if (!complete) {
        end_killed();
        return;
    }
    // One second past the end makes every item already placed due, whatever the rounding.
    advance_to(span() + 1.0);
    // A callback may have stretched the timeline beyond that time; the base class then ends the
    // sequence without playing the addition.
    if (!ended()) TweenCore::kill(true);
}

// Children end first, as killed, so their completion callbacks do not run.
void SequenceCore::end_killed() {
    kill_children();
    TweenCore::end_killed();
}

void SequenceCore::kill_children() {
    for (auto& item : items_)
        if (item.tween && !item.done) {
            item.done = true;
            item.tween->kill(false);
        }
}

Sequence& Sequence::append(const Tween& tween) {
    // Starts at the current duration, intervals included: after a 0.5 s tween and a 0.2 s
    // interval, the next one starts at 0.7. An empty handle is ignored by `place`.
    if (auto* s = sequence(); s && !s->ended()) s->place(s->duration, tween.core());
    return *this;
}

Sequence& Sequence::insert(float seconds, const Tween& tween) {
    if (auto* s = sequence(); s && !s->ended()) s->place(std::max(0.0f, seconds), tween.core());
    return *this;
}

Sequence& Sequence::append_callback(std::function<void()> fn) {
    if (auto* s = sequence(); s && !s->ended()) s->place(s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::insert_callback(float seconds, std::function<void()> fn) {
    if (auto* s = sequence(); s && !s->ended()) s->place(std::max(0.0f, seconds), std::move(fn));
    return *this;
}

Sequence& Sequence::append_interval(float seconds) {
    // A gap is no item, only a longer duration, which pushes back whatever is appended next.
    if (auto* s = sequence(); s && !s->ended() && seconds > 0.0f) s->extend_to(s->duration + seconds);
    return *this;
}

} // namespace engine
