// VirtualCamera: the wanted pose from its targets, and damping towards it.
#include "platform/camera/virtual_camera.h"

#include <atomic>
#include <cmath>

#include "platform/scene/scene_object.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_enable_counter{0};

float damp_factor(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-dt / damping);
}
} // namespace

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

void VirtualCamera::step(float dt) {
    Transform& self = transform();
    const bool jump = snap_;
    snap_ = false;
    const Vec3 wanted = wanted_position();
    const Vec3 position = jump ? wanted : lerp(self.position(), wanted, damp_factor(position_damping, dt));
    const Quat wanted_turn = wanted_rotation(position);
    const Quat rotation =
        jump ? wanted_turn : slerp(self.rotation(), wanted_turn, damp_factor(rotation_damping, dt));
    self.set_position_and_rotation(position, rotation);
}

} // namespace engine
