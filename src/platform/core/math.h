// Vector maths in the game's space: left-handed, y up, z forward, degrees, single precision.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat; // (w, x, y, z) storage; compose as parent * child
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 left{-1.0f, 0.0f, 0.0f};
} // namespace vec3

inline constexpr float kNormalizeEpsilon = 0.00001f;

// Zero when the length is at or below 0.00001, so a degenerate direction never becomes NaN.
Vec3 normalize(Vec3 v);
Vec2 normalize(Vec2 v);
inline float length(Vec3 v) {
    return glm::length(v);
}
float distance(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);

// Clamped to t in [0, 1]; lerp_unclamped extrapolates.
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t);
float inverse_lerp(float a, float b, float v);
// As std::clamp(v, 0, 1): a NaN stays NaN.
inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : 1.0f < v ? 1.0f : v;
}
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
// Smallest signed difference between two angles in degrees, in (-180, 180].
float delta_angle(float from, float to);
// Wraps any angle into [0, 360).
float wrap_degrees(float degrees);
bool approximately(float a, float b);

namespace quat {
inline const Quat identity{1.0f, 0.0f, 0.0f, 0.0f};
} // namespace quat

// Euler angles in degrees, applied z first, then x, then y (the game's designer order).
Quat from_euler(Vec3 degrees);
inline Quat from_euler(float x, float y, float z) {
    return from_euler(Vec3{x, y, z});
}
// The Euler angles of a rotation, each reported in [0, 360).
Vec3 to_euler(Quat q);
Quat angle_axis(float degrees, Vec3 axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives the identity.
Quat look_rotation(Vec3 forward, Vec3 up = vec3::up);
Quat slerp(Quat a, Quat b, float t); // t clamped to [0, 1]
inline Quat inverse(Quat q) {
    return glm::inverse(q);
}
float angle_between(Quat a, Quat b); // degrees
float angle_between(Vec3 a, Vec3 b); // degrees, unsigned
Vec3 rotate(Quat q, Vec3 v);
Quat rotate_towards(Quat from, Quat to, float max_degrees);

// A rigid pose with scale: how a transform maps local points to its parent's space.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};
Color lerp(Color a, Color b, float t);
namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color yellow{1, 0.92f, 0.016f, 1};
} // namespace colors

} // namespace engine
