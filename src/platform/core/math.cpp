// Vector maths in the game's space: the conventions every other layer relies on.
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Vec3 normalize(Vec3 v) {
    const float len = glm::length(v);
    if (!(len > kNormalizeEpsilon)) return vec3::zero; // NaN lengths too
    return v / len;
}

Vec2 normalize(Vec2 v) {
    const float len = glm::length(v);
    if (!(len > kNormalizeEpsilon)) return Vec2{0.0f, 0.0f};
    return v / len;
}

float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
float dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
Vec3 cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

float inverse_lerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= max_delta || len == 0.0f) return target;
    return current + d / len * max_delta;
}

float wrap_degrees(float degrees) {
    // fmod leaves an angle inside (-360, 360) exactly as it is, so only one outside pays for it.
    float r = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f; // fmod of a tiny negative can round up to 360
    return r;
}

float delta_angle(float from, float to) {
    float d = wrap_degrees(to - from);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat angle_axis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), normalize(axis));
}

Quat from_euler(Vec3 degrees) {
    // z first, then x, then y: q = qy * qx * qz applied to a vector as qy(qx(qz(v))).
    const Quat qx = angle_axis(degrees.x, vec3::right);
    const Quat qy = angle_axis(degrees.y, vec3::up);
    const Quat qz = angle_axis(degrees.z, vec3::forward);
    return qy * qx * qz;
}

Vec3 to_euler(Quat q) {
    // Inverse of from_euler (R = Ry * Rx * Rz). With m the rotation matrix:
    // m[2][1] = -sin(x) (row 1, column 2 in row-major terms).
    q = glm::normalize(q);
    const glm::mat3 m = glm::mat3_cast(q); // column-major: m[col][row]
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3{wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    const Vec3 f = normalize(forward);
    if (f == vec3::zero) return quat::identity;
    Vec3 r = cross(normalize(up), f);
    if (glm::length(r) <= kNormalizeEpsilon) {
        // Looking straight along up: keep +x as right, so straight up pitches back like any other look.
        r = vec3::right;
    }
    r = normalize(r);
    const Vec3 u = cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

float angle_between(Quat a, Quat b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

float angle_between(Vec3 a, Vec3 b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

Vec3 rotate(Quat q, Vec3 v) {
    return q * v;
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    const float angle = angle_between(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, max_degrees / angle));
}

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

} // namespace engine
