// VirtualCamera: the wanted pose from its targets, and damping towards it.
#include "platform/camera/virtual_camera.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/world.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_enable_counter{0};

float damp_factor(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-dt / damping);
}
} // namespace

template <class F> float VirtualCamera::memo(Memo& m, float a, float b, F&& f) {
    const auto ab = std::bit_cast<std::uint32_t>(a), bb = std::bit_cast<std::uint32_t>(b);
    if (!m.known || m.a != ab || m.b != bb) m = {true, ab, bb, f(a, b)};
    return m.value;
}

void VirtualCamera::on_enable() {
    enabled_order_ = ++g_enable_counter;
    snap_ = true;
}

Vec3 VirtualCamera::wanted_position() const {
    const SceneObject* target = follow.get();
    if (!target) return transform().position();
    const Transform& t = target->transform();
    const Vec3 offset = offset_space == OffsetSpace::target ? t.rotation() * follow_offset : follow_offset;
    return t.position() + offset;
}

Quat VirtualCamera::wanted_rotation(Vec3 from) const {
    const SceneObject* target = look_at.get();
    if (!target) return transform().rotation();
    const Vec3 aim = target->transform().position() + look_at_offset - from;
    // A target right on the camera gives no direction; keep the current turn rather than snap to identity.
    if (normalize(aim) == vec3::zero) return transform().rotation();
    return look_rotation(aim, vec3::up);
}

float VirtualCamera::back_off(Vec3 from, Quat turn) const {
    if (keep_in_view.empty()) return 0.0f;
    const Screen& screen = world().screen();
    const float aspect =
        screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
    const float tan_v = memo(half_height_, field_of_view, frame_fill, [](float fov, float fill) {
        return std::tan(fov * 0.5f * 3.14159265f / 180.0f) * fill;
    });
    const float tan_h = tan_v * aspect;
    if (tan_v <= 0.0f) return 0.0f;
    const Quat inv = inverse(turn);
    float back = 0.0f;
    for (const Vec3& p : keep_in_view) {
        const Vec3 v = inv * (p - from); // x right, y up, z ahead of the camera
        back = std::max({back, std::abs(v.x) / tan_h - v.z, std::abs(v.y) / tan_v - v.z});
    }
    return back;
}

void VirtualCamera::step(float dt) {
    Transform& self = transform();
    const bool jump = snap_;
    snap_ = false;
    Vec3 wanted = wanted_position();
    // Framing only backs off along the view direction, so the look stays the designed one.
    if (!keep_in_view.empty()) {
        const Quat turn = wanted_rotation(wanted);
        wanted -= (turn * vec3::forward) * back_off(wanted, turn);
    }
    const Vec3 position =
        jump ? wanted
             : lerp(self.position(), wanted, memo(position_damp_, position_damping, dt, damp_factor));
    const Quat wanted_turn = wanted_rotation(position);
    const Quat rotation =
        jump ? wanted_turn
             : slerp(self.rotation(), wanted_turn, memo(rotation_damp_, rotation_damping, dt, damp_factor));
    self.set_position_and_rotation(position, rotation);
}

} // namespace engine
