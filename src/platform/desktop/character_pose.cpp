// Character poses: the limb angles of each kind of state over its normalised time, and the parts they place.
#include "platform/desktop/character_pose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/animator.h"

namespace engine::desktop {

namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kSkin{0.96f, 0.78f, 0.62f, 1.0f};

// Limb angles in degrees. A limb hangs straight down at 0; positive swings its far end forward
// (towards +z), so 180 points it straight up.
struct Angles {
    float lift = 0.0f;     // the whole figure above the ground (jumps)
    float crouch = 0.0f;   // hips lowered
    float lean = 0.0f;     // body pitched forward
    float head_nod = 0.0f; // head pitched forward
    float breathe = 0.0f;  // body height change, fraction
    float left_arm = 0.0f, right_arm = 0.0f;
    float left_arm_out = 8.0f, right_arm_out = 8.0f; // away from the body, sideways
    float left_leg = 0.0f, right_leg = 0.0f;
};

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Overarm: the arm winds back and up, comes over the top fast and is pointing ahead and a bit
// up when the release event fires, then follows through down in front.
float throwing_arm(float t, float release) {
    const float wind_end = std::max(0.05f, release - 0.2f);
    if (t < wind_end) return mix(0.0f, -130.0f, smooth(t / wind_end));
    if (t < release) return mix(-130.0f, -250.0f, smooth((t - wind_end) / (release - wind_end)));
    return mix(-250.0f, -330.0f, smooth((t - release) / std::max(0.05f, 1.0f - release)));
}

Angles angles_of(const PoseInput& p) {
    Angles a;
    const float t = p.time;
    const float breath = std::sin(static_cast<float>(p.clock) * 2.0f * kPi / 3.0f);
    a.breathe = 0.02f * breath;
    a.left_arm = a.right_arm = 3.0f * breath;
    switch (p.kind) {
    case PoseKind::idle:
        break;
    case PoseKind::throw_ball: {
        a.right_arm = throwing_arm(t, p.release);
        a.left_arm = t < p.release ? mix(0.0f, 60.0f, smooth(t / p.release)) : mix(60.0f, 10.0f, smooth(t));
        a.lean = t < p.release ? mix(0.0f, -10.0f, smooth(t / p.release)) : 15.0f * (1.0f - smooth(t));
        a.right_leg = -12.0f * std::sin(kPi * t);
        a.left_leg = 15.0f * std::sin(kPi * t);
        break;
    }
    case PoseKind::walk_back: {
        // Two steps a cycle, the arms swinging against the legs.
        const float s = std::sin(t * 4.0f * kPi);
        a.left_leg = 25.0f * s;
        a.right_leg = -25.0f * s;
        a.left_arm = -20.0f * s;
        a.right_arm = 20.0f * s;
        a.lift = 0.03f * std::fabs(std::cos(t * 4.0f * kPi));
        a.lean = -4.0f;
        break;
    }
    case PoseKind::win: {
        // Two jumps with both arms up.
        const float hop = std::fabs(std::sin(t * 2.0f * kPi));
        a.lift = 0.35f * hop;
        a.crouch = 0.08f * (1.0f - hop);
        a.left_arm = a.right_arm = 165.0f;
        a.left_arm_out = a.right_arm_out = 25.0f + 10.0f * hop;
        a.left_leg = 10.0f * hop;
        a.right_leg = -10.0f * hop;
        break;
    }
    case PoseKind::lose: {
        const float sag = smooth(t * 2.0f);
        a.lean = 28.0f * sag;
        a.head_nod = 30.0f * sag;
        a.crouch = 0.12f * sag;
        a.left_arm = a.right_arm = 8.0f * sag;
        a.left_arm_out = a.right_arm_out = 2.0f;
        break;
    }
    }
    return a;
}

// A limb of `length` and `width` hanging from `pivot`, swung by `swing` and raised sideways by `out`.
Mat4 limb(const Mat4& parent, Vec3 pivot, float swing, float out, float length, float width) {
    Mat4 m = glm::translate(parent, pivot);
    m = glm::rotate(m, glm::radians(out), Vec3{0.0f, 0.0f, 1.0f});
    m = glm::rotate(m, glm::radians(-swing), Vec3{1.0f, 0.0f, 0.0f});
    m = glm::translate(m, Vec3{0.0f, -length * 0.5f, 0.0f});
    // The capsule primitive is 2 high and 1 across.
    return glm::scale(m, Vec3{width, length * 0.5f, width});
}

struct Skeleton {
    Mat4 hips{1.0f};
    Mat4 chest{1.0f};
};

Skeleton skeleton(const Mat4& root, const Angles& a) {
    Skeleton s;
    s.hips = glm::translate(root, Vec3{0.0f, 0.9f + a.lift - a.crouch, 0.0f});
    s.chest = glm::rotate(s.hips, glm::radians(a.lean), Vec3{1.0f, 0.0f, 0.0f});
    return s;
}

// The head turns about the neck, at the top of the chest.
Mat4 neck(const Skeleton& s, const Angles& a) {
    Mat4 m = glm::translate(s.chest, Vec3{0.0f, 0.78f + a.breathe * 0.7f, 0.0f});
    return glm::rotate(m, glm::radians(a.head_nod), Vec3{1.0f, 0.0f, 0.0f});
}

} // namespace

PoseInput pose_input(const Animator& animator, const PoseMap* poses, double clock) {
    PoseInput p;
    p.clock = clock;
    const AnimatorState* state = animator.current_state();
    if (!state) return p;
    p.kind = poses ? poses->of(state->name, state->tag) : PoseKind::idle;
    p.time = std::clamp(animator.pose_time(), 0.0f, 1.0f);
    if (!state->events.empty()) p.release = std::clamp(state->events.front().time, 0.1f, 0.95f);
    return p;
}

void pose_character(const PoseInput& pose, const Mat4& object_to_world, Color body,
                    std::vector<BodyPart>& out) {
    const Angles a = angles_of(pose);
    const Skeleton s = skeleton(object_to_world, a);
    const Color trousers{body.r * 0.35f + 0.1f, body.g * 0.35f + 0.1f, body.b * 0.35f + 0.15f, 1.0f};
    const float leg_length = 0.9f - a.crouch * 0.5f;

    out.push_back({PrimitiveShape::capsule,
                   limb(s.hips, {-0.12f, 0.0f, 0.0f}, a.left_leg, 0.0f, leg_length, 0.2f), trousers});
    out.push_back({PrimitiveShape::capsule,
                   limb(s.hips, {0.12f, 0.0f, 0.0f}, a.right_leg, 0.0f, leg_length, 0.2f), trousers});

    Mat4 torso = glm::translate(s.chest, Vec3{0.0f, 0.36f, 0.0f});
    torso = glm::scale(torso, Vec3{0.5f, 0.38f * (1.0f + a.breathe), 0.32f});
    out.push_back({PrimitiveShape::capsule, torso, body});

    const Mat4 head = glm::translate(neck(s, a), Vec3{0.0f, 0.14f, 0.0f});
    out.push_back({PrimitiveShape::sphere, glm::scale(head, Vec3{0.34f}), kSkin});
    // A nose, so the way the figure faces reads from any side.
    Mat4 nose = glm::translate(head, Vec3{0.0f, 0.0f, 0.17f});
    out.push_back({PrimitiveShape::sphere, glm::scale(nose, Vec3{0.07f}), kSkin});

    const Vec3 shoulder_l{-0.3f, 0.62f, 0.0f};
    const Vec3 shoulder_r{0.3f, 0.62f, 0.0f};
    out.push_back({PrimitiveShape::capsule,
                   limb(s.chest, shoulder_l, a.left_arm, -a.left_arm_out, 0.62f, 0.14f), body});
    out.push_back({PrimitiveShape::capsule,
                   limb(s.chest, shoulder_r, a.right_arm, a.right_arm_out, 0.62f, 0.14f), body});
}

PoseFrames pose_frames(const PoseInput& pose) {
    const Angles a = angles_of(pose);
    const Angles rest{};
    const Skeleton s = skeleton(Mat4{1.0f}, a);
    const Skeleton r = skeleton(Mat4{1.0f}, rest);
    return {neck(s, a) * glm::inverse(neck(r, rest)), s.chest * glm::inverse(r.chest)};
}

Vec3 throwing_hand(const PoseInput& pose) {
    const Angles a = angles_of(pose);
    const Skeleton s = skeleton(Mat4{1.0f}, a);
    Mat4 m = glm::translate(s.chest, Vec3{0.3f, 0.62f, 0.0f});
    m = glm::rotate(m, glm::radians(a.right_arm_out), Vec3{0.0f, 0.0f, 1.0f});
    m = glm::rotate(m, glm::radians(-a.right_arm), Vec3{1.0f, 0.0f, 0.0f});
    return Vec3{m * Vec4{0.0f, -0.62f, 0.0f, 1.0f}};
}

} // namespace engine::desktop
