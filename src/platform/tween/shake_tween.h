// The scale shake: a transform's scale kicked about its start value and brought back to it.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

// Our motion law. At the start the shake draws `vibrato` kicks (at least one). Kick k pushes the
// scale by strength ⊙ d_k, where d_k is (1, 1, 1) with a sign that alternates from kick to kick
// (so the object pulses bigger, smaller, bigger...), turned by a random angle of up to
// `randomness` degrees about a random axis and clamped to [-1, 1] per axis; with fade-out the
// kick shrinks linearly, kick k by (1 − k / vibrato). The eased progress walks the chain
// 0 → kick 0 → ... → kick n−1 → 0 in n + 1 equal legs with a smoothstep in each leg.
// Every offset lies between two kicks, so no axis ever leaves start ± strength, and the last leg
// ends on the start scale itself, which is set exactly at the end.
class ShakeScaleCore : public TweenCore {
public:
    ShakeScaleCore(Transform& transform, Vec3 strength, int vibrato, float randomness, bool fade_out);

protected:
    void begin() override;
    void apply(float progress) override;

private:
    Transform* transform_;
    Vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fade_out_;
    Vec3 start_{1.0f};
    std::vector<Vec3> kicks_;
};

} // namespace engine
