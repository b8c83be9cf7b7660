// The easing formulas and the keyframe curve evaluation.
#include "platform/tween/easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas that touch 1 where they join: the first rises to 1 at t = 1/2.75, and each later
// one dips to `top` in its middle and is back at 1 at its end. For the second, u at its left edge
// is -0.5/2.75, so n * u * u is 0.25, and 0.25 + 0.75 = 1. Changing one constant alone opens a gap
// at a join.
float out_bounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    auto arc = [](float u, float top) { return n * u * u + top; };
    if (t < 2.0f / d) return arc(t - 1.5f / d, 0.75f);
    if (t < 2.5f / d) return arc(t - 2.25f / d, 0.9375f);
    return arc(t - 2.625f / d, 0.984375f);
}

// The in-out of a curve: the in half squeezed into [0, 0.5], the out half mirrored after it.
template <class In> float in_out(float t, In in) {
    // The halves meet at 0.5 only because `in(1)` is 1. For a quadratic at t = 0.75 the second
    // half gives 1 - 0.25 * 0.5 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

// Knows only the in form of each family; `evaluate` derives the out and in-out forms from it. Any
// other value falls through to the straight line.
float in_of(Ease family, float t) {
    switch (family) {
    case Ease::in_quad:
        return t * t;
    case Ease::in_cubic:
        return t * t * t;
    case Ease::in_quart:
        return t * t * t * t;
    case Ease::in_sine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::in_expo:
        // The power alone would still give 2^-10, about 0.001, at t = 0, so zero is handled apart.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::in_back:
        // Negative until t is about 0.63 (1.70158 / 2.70158), which is the pull back below the
        // start value.
        return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::in_elastic:
        if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::in_bounce:
        return 1.0f - out_bounce(1.0f - t);
    default:
        return t;
    }
}

// Indexed by the enum's value, so the order must match `Ease` exactly. A new curve needs its name
// at the same position here.
constexpr std::array<std::string_view, 25> kNames = {
    "linear",      "in_quad",        "out_quad",    "in_out_quad", "in_cubic",
    "out_cubic",   "in_out_cubic",   "in_quart",    "out_quart",   "in_out_quart",
    "in_sine",     "out_sine",       "in_out_sine", "in_expo",     "out_expo",
    "in_out_expo", "in_back",        "out_back",    "in_out_back", "in_elastic",
    "out_elastic", "in_out_elastic", "in_bounce",   "out_bounce",  "in_out_bounce"};

// Reduces a name to its lower-case letters and digits, so "in_out_quad" and "InOutQuad" both
// become "inoutquad". The casts to unsigned char are needed because the cctype functions are
// undefined for negative char values.
std::string squeeze(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

float evaluate(Ease ease, float t) {
    // The end points are pinned, so a tween lands exactly on its target whatever the formula's
    // rounding does at 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (ease == Ease::linear) return t;
    // After linear the enum runs in groups of three: in, out, in-out. out_cubic is 5, so index is
    // 4; 4 / 3 = 1 leads to value 4, in_cubic, and 4 % 3 = 1 selects the out form. Adding a family
    // out of this pattern breaks the arithmetic.
    const int index = static_cast<int>(ease) - 1;
    const Ease in = static_cast<Ease>(1 + (index / 3) * 3);
    switch (index % 3) {
    case 0:
        return in_of(in, t);
    case 1:
        // The out form is the in form turned half a turn about the centre: time runs backwards and
        // the result is flipped.
        return 1.0f - in_of(in, 1.0f - t);
    default:
        return in_out(t, [in](float x) { return in_of(in, x); });
    }
}

std::string_view to_string(Ease ease) {
    return kNames[static_cast<size_t>(ease)];
}

std::optional<Ease> parse_ease(std::string_view name) {
    // Both sides are squeezed before comparing. A name with no letters or digits becomes empty and
    // matches nothing.
    const std::string wanted = squeeze(name);
    for (size_t i = 0; i < kNames.size(); ++i)
        if (squeeze(kNames[i]) == wanted) return static_cast<Ease>(i);
    return std::nullopt;
}

EaseCurve::EaseCurve(std::vector<CurveKey> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
    // The binary search in `evaluate` relies on this order. Keys with the same time keep the order
    // they were given in, which makes a jump: the curve arrives at the first one's value and
    // leaves from the last one's.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float EaseCurve::evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than t. The two returns above leave t strictly between
    // the first and last key times, so `next` is neither begin nor end and i1 - 1 is a valid
    // index.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float v, const CurveKey& k) { return v < k.time; });
    const size_t i1 = static_cast<size_t>(next - keys_.begin()), i0 = i1 - 1;
    const CurveKey& a = keys_[i0];
    const CurveKey& b = keys_[i1];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (t - a.time) / span;
    if (interpolation_ == Interpolation::linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with slopes from the neighbouring keys (one-sided at the ends), so the curve
    // passes through every key without corners.
    auto slope = [&](size_t i) {
        // At the first or last key one neighbour is the key itself. With keys (0, 0), (0.5, 1),
        // (1, 0) the slopes are 2, 0 and -2.
        const size_t lo = i == 0 ? 0 : i - 1, hi = std::min(i + 1, keys_.size() - 1);
        const float dt = keys_[hi].time - keys_[lo].time;
        return dt > 0.0f ? (keys_[hi].value - keys_[lo].value) / dt : 0.0f;
    };
    // Slopes are per unit of time while u runs from 0 to 1 across the segment, hence the factor
    // `span`. In the example above, the first segment has m0 = 2 * 0.5 = 1 and m1 = 0, and its
    // middle comes out at 0.125 + 0.5 = 0.625.
    const float m0 = slope(i0) * span, m1 = slope(i1) * span;
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * m1;
}

float Easing::operator()(float t) const {
    if (const Ease* e = std::get_if<Ease>(&curve_)) return evaluate(*e, t);
    // Keys outside [0, 1] still shape the curve but are never reached. Unlike a named curve, the
    // result at 0 and 1 is whatever the keys say.
    return std::get<EaseCurve>(curve_).evaluate(std::clamp(t, 0.0f, 1.0f));
}

} // namespace engine
