// Easing: the named curves, designer keyframe curves, and the one value a tween carries.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Every named curve maps 0 to 0 and 1 to 1 exactly; back and elastic overshoot in between.
enum class Ease {
    linear,
    in_quad,
    out_quad,
    in_out_quad,
    in_cubic,
    out_cubic,
    in_out_cubic,
    in_quart,
    out_quart,
    in_out_quart,
    in_sine,
    out_sine,
    in_out_sine,
    in_expo,
    out_expo,
    in_out_expo,
    in_back,
    out_back,
    in_out_back,
    in_elastic,
    out_elastic,
    in_out_elastic,
    in_bounce,
    out_bounce,
    in_out_bounce,
};

float evaluate(Ease ease, float t);
std::string_view to_string(Ease ease);
// Designer data writes "out_quad", "OutQuad", "outQuad" or "out-quad"; case and separators are
// ignored. Unknown names give nothing, so the loader can name the entry that is wrong.
std::optional<Ease> parse_ease(std::string_view name);

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

// A designer's curve through keyframes, sampled over [0, 1] of the tween. Before the first key
// and after the last it holds their values; with no key it is the straight line.
class EaseCurve {
public:
    enum class Interpolation { linear, smooth };

    EaseCurve() = default;
    EaseCurve(std::vector<CurveKey> keys, Interpolation interpolation = Interpolation::smooth);

    float evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    Interpolation interpolation() const { return interpolation_; }

private:
    std::vector<CurveKey> keys_; // sorted by time
    Interpolation interpolation_ = Interpolation::smooth;
};

// What a tween eases with: a named curve (out-quad unless told) or a designer curve.
class Easing {
public:
    Easing() = default;
    Easing(Ease ease) : curve_(ease) {}
    Easing(EaseCurve curve) : curve_(std::move(curve)) {}

    float operator()(float t) const;
    bool is_named() const { return std::holds_alternative<Ease>(curve_); }

private:
    std::variant<Ease, EaseCurve> curve_ = Ease::out_quad;
};

} // namespace engine
