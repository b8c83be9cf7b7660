// VirtualCamera: the wanted pose from its targets, and damping towards it.
#include "platform/camera/virtual_camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/compat.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_enable_counter{0};

// Four floats worked on together: the compilers' own vector type, one instruction for all four.
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = std::int32_t __attribute__((vector_size(16)));
Lanes lanes(float v) {
    return Lanes{v, v, v, v};
}
// Each lane's magnitude as std::abs gives it: the sign bit cleared.
Lanes magnitude(Lanes v) {
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(v) & 0x7fffffff);
}

float damp_factor(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-dt / damping);
}
} // namespace

template <class F> float VirtualCamera::memo(Memo& m, float a, float b, F&& f) {
    const auto ab = compat::bit_cast<std::uint32_t>(a), bb = compat::bit_cast<std::uint32_t>(b);
    if (!m.known || m.a != ab || m.b != bb) m = {true, ab, bb, f(a, b)};
    return m.value;
}

void VirtualCamera::on_enable() {
    enabled_order_ = ++g_enable_counter;
    snap_ = true;
    std::vector<VirtualCamera*>& live = world().service<LiveViews>().views;
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void VirtualCamera::on_disable() {
    std::vector<VirtualCamera*>& live = world().service<LiveViews>().views;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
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
    // Four points at a time, each lane making the very sums `inv * (p - from)` makes for one point
    // (the same products and sums in the same order, so the same bits); then the largest need in
    // the points' order, as one point at a time finds it.
    const std::size_t n = keep_in_view.size();
    need_.resize(2 * n + 8);
    const Lanes qx = lanes(inv.x), qy = lanes(inv.y), qz = lanes(inv.z), qw = lanes(inv.w);
    const Lanes two = lanes(2.0f), th = lanes(tan_h), tv = lanes(tan_v);
    for (std::size_t i = 0; i < n; i += 4) {
        Lanes x = lanes(0.0f), y = lanes(0.0f), z = lanes(0.0f);
        for (std::size_t k = 0; k < 4 && i + k < n; ++k) {
            const Vec3 d = keep_in_view[i + k] - from;
            x[k] = d.x;
            y[k] = d.y;
            z[k] = d.z;
        }
        // uv = cross(q.xyz, v), uuv = cross(q.xyz, uv), v + (uv * w + uuv) * 2: x right, y up, z ahead
        const Lanes ux = qy * z - y * qz, uy = qz * x - z * qx, uz = qx * y - x * qy;
        const Lanes uux = qy * uz - uy * qz, uuy = qz * ux - uz * qx, uuz = qx * uy - ux * qy;
        const Lanes vx = x + (ux * qw + uux) * two, vy = y + (uy * qw + uuy) * two;
        const Lanes vz = z + (uz * qw + uuz) * two;
        const Lanes across = magnitude(vx) / th - vz, up = magnitude(vy) / tv - vz;
        for (std::size_t k = 0; k < 4; ++k) {
            need_[2 * (i + k)] = across[k];
            need_[2 * (i + k) + 1] = up[k];
        }
    }
    float back = 0.0f;
    for (std::size_t i = 0; i < 2 * n; ++i)
        back = std::max(back, need_[i]);
    return back;
}

void VirtualCamera::step(float dt) {
    Transform& self = transform();
    const bool jump = snap_;
    snap_ = false;
    Vec3 wanted = wanted_position();
    const SceneObject* aim = look_at.get();
    const Screen& screen = world().screen();
    const StepKey key{wanted,           aim ? aim->transform().position() : Vec3{0.0f},
                      look_at_offset,   dt,
                      position_damping, rotation_damping,
                      field_of_view,    frame_fill,
                      aim ? 1 : 0,      screen.width,
                      screen.height};
    // The last step left the pose it found (the camera has settled), and nothing touched this
    // camera or anything above it since: this step would start from the same pose. Reading the
    // same as that step, bit for bit, it would make the same sums and set the same pose again, so
    // the camera is left as it is. Only for a camera with nothing below it (a move reaches its
    // children too).
    static_assert(sizeof(StepKey) == 17 * 4, "StepKey is compared as bytes: no padding");
    if (!jump && settled_ && self.version() == moved_to_ && object().children().empty() &&
        std::memcmp(&key, &last_key_, sizeof key) == 0 && keep_in_view.size() == last_framed_.size() &&
        (keep_in_view.empty() ||
         std::memcmp(keep_in_view.data(), last_framed_.data(), keep_in_view.size() * sizeof(Vec3)) == 0))
        return;
    // Framing only backs off along the view direction, so the look stays the designed one.
    if (!keep_in_view.empty()) {
        const Quat turn = wanted_rotation(wanted);
        wanted -= (turn * vec3::forward) * back_off(wanted, turn);
    }
    const Vec3 was_at = self.position();
    const Quat was_turned = self.rotation();
    const Vec3 position =
        jump ? wanted : lerp(was_at, wanted, memo(position_damp_, position_damping, dt, damp_factor));
    const Quat wanted_turn = wanted_rotation(position);
    const Quat rotation =
        jump ? wanted_turn
             : slerp(was_turned, wanted_turn, memo(rotation_damp_, rotation_damping, dt, damp_factor));
    self.set_position_and_rotation(position, rotation);
    const Vec3 now_at = self.position();
    const Quat now_turned = self.rotation();
    settled_ = std::memcmp(&now_at, &was_at, sizeof now_at) == 0 &&
               std::memcmp(&now_turned, &was_turned, sizeof now_turned) == 0;
    last_key_ = key;
    last_framed_ = keep_in_view;
    moved_to_ = self.version();
}

} // namespace engine
