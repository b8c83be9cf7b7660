// The scale shake's kicks and how the progress walks through them.
#include "platform/tween/shake_tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/scene/transform.h"

namespace engine {

// Out-of-range settings are brought into range here: the sign of `strength` is dropped, and at
// least one kick keeps the fade's division valid.
ShakeScaleCore::ShakeScaleCore(Transform& transform, Vec3 strength, int vibrato, float randomness,
                               bool fade_out)
    : transform_(&transform), strength_(glm::abs(strength)), vibrato_(std::max(1, vibrato)),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)), fade_out_(fade_out) {}

void ShakeScaleCore::begin() {
    start_ = transform_->local_scale();
    kicks_.clear();
    for (int k = 0; k < vibrato_; ++k) {
        const float sign = k % 2 == 0 ? 1.0f : -1.0f;
        Vec3 axis = normalize(random::inside_unit_sphere());
        // A zero vector gives no direction to turn about, so up takes its place.
        if (axis == vec3::zero) axis = vec3::up;
        const float angle = randomness_ > 0.0f ? random::range(-randomness_, randomness_) : 0.0f;
        // (±1, ±1, ±1) has length √3, so turning it can push one component to about 1.73; the
        // clamp keeps each axis within `strength_`.
        const Vec3 d = glm::clamp(rotate(angle_axis(angle, axis), Vec3(sign)), Vec3(-1.0f), Vec3(1.0f));
        // With 10 kicks and fade-out, kick 0 has full strength and kick 9 has a tenth.
        const float fade = fade_out_ ? 1.0f - static_cast<float>(k) / static_cast<float>(vibrato_) : 1.0f;
        kicks_.push_back(strength_ * d * fade);
    }
}

void ShakeScaleCore::apply(float progress) {
    if (progress >= 1.0f) {
        transform_->set_local_scale(start_);
        return;
    }
    // Back and elastic easings would overshoot the chain; the shake only walks it.
    const float p = std::clamp(progress, 0.0f, 1.0f);
    const int legs = static_cast<int>(kicks_.size()) + 1;
    const float along = p * static_cast<float>(legs);
    // With 10 kicks there are 11 legs: progress 0.5 gives 5.5, so leg 5, halfway from kick 4 to
    // kick 5. The min keeps rounding near 1 from stepping past the last leg.
    const int leg = std::min(legs - 1, static_cast<int>(along));
    const float u = along - static_cast<float>(leg);
    // The smoothstep has zero slope at both ends, so the scale comes to rest at each kick instead
    // of turning sharply.
    const float s = u * u * (3.0f - 2.0f * u);
    const Vec3 from = leg == 0 ? vec3::zero : kicks_[static_cast<size_t>(leg - 1)];
    const Vec3 to = leg == legs - 1 ? vec3::zero : kicks_[static_cast<size_t>(leg)];
    transform_->set_local_scale(start_ + from * (1.0f - s) + to * s);
}

} // namespace engine
