// A tween of one value read and written through a getter and a setter (float, Vec3, Color).
#pragma once

#include <functional>

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

namespace detail {
// a·(1 − t) + b·t: exactly b at t = 1, and unclamped so back and elastic curves overshoot.
inline float mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
inline Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a * (1.0f - t) + b * t;
}
inline Color mix(Color a, Color b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
} // namespace detail

template <class T> class ValueTweenCore : public TweenCore {
public:
    ValueTweenCore(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void begin() override { start_ = get_(); }
    void apply(float progress) override {
        set_(progress >= 1.0f ? end_ : detail::mix(start_, end_, progress));
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{};
    T end_{};
};

} // namespace engine
