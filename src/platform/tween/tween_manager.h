// The tween service: makes tweens and sequences and advances them in the animate step.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/world.h"

namespace engine {

class Transform;

// Timing: a tween made during a frame starts in that frame's animate step (step 5) at progress 0
// (it captures its start value there) and then advances by each following frame's scaled time,
// so a 0.5 s tween at 60 frames per second lands on its end value 30 frames later. A tween made
// inside the animate step (from a completion callback, or a routine resumed by one) starts in
// that same pass, so chained tweens leave no gap. Tweens advance in the order they were made.
//
// Transform tweens are bound to the transform's object: destroying it stops the tween without
// touching the transform again (its completion signal fires, its callbacks do not run).
class TweenManager : public Subsystem {
public:
    Tween move_local(Transform& transform, Vec3 to, float duration);
    Tween move_local_x(Transform& transform, float x, float duration);
    Tween move(Transform& transform, Vec3 world_to, float duration);
    Tween scale(Transform& transform, float uniform, float duration);
    Tween scale(Transform& transform, Vec3 to, float duration);
    // See ShakeScaleCore for the motion law.
    Tween shake_scale(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90.0f, bool fade_out = true);
    Tween shake_scale(Transform& transform, float duration, float strength, int vibrato = 10,
                      float randomness = 90.0f, bool fade_out = true) {
        return shake_scale(transform, duration, Vec3(strength), vibrato, randomness, fade_out);
    }

    // Any value through a getter and a setter; bind it to its owner with set_target so that the
    // owner's destruction stops it. The UI and audio layers wrap these in one line each.
    Tween to_float(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween to_vec3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
    Tween to_color(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);

    // An empty sequence; it starts playing at the next animate step.
    Sequence sequence();

    // Takes a tween made elsewhere (a custom TweenCore) into the schedule.
    Tween play(std::shared_ptr<TweenCore> core, float duration);

    void kill_all(bool complete = false);
    // Kills every tween bound to the object; returns how many.
    int kill_target(const Object& target, bool complete = false);
    // Tweens and sequences still scheduled by the manager (children of sequences not counted).
    size_t count() const;

    void animate(World& world) override;

private:
    std::vector<std::shared_ptr<TweenCore>> running_;
};

} // namespace engine
