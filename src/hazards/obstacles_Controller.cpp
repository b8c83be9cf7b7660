// A level piece that spins, swings, slides back and forth or follows another object, by itself.
#include "hazards/obstacles_Controller.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/compat.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"

namespace {

// The shortest text that reads back as the same float, so the log shows what the code compared.
std::string to_text(float value) {
    std::array<char, 32> buffer{};
    const auto result = engine::compat::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

void obstacles_Controller::on_start() {
    if (!Move) return;
    if (engine::SceneObject* follow = target_Follow.get()) {
        const engine::Vec3 centre = follow->transform().position();
        transform().set_position(centre + Offset_start_Position);
        pos_ref = centre;
        return;
    }
    transform().set_position(transform().position() + Offset_start_Position);
    pos_ref = transform().position();
}

void obstacles_Controller::on_update() {
    if (Rotate) Rotate_Around();
    if (Move) Move_Object();
}

void obstacles_Controller::Rotate_Around() {
    const float dt = world().time().delta();
    const engine::Vec3 e = transform().euler_angles();
    const float ahead = Speed_Rotation * dt;
    engine::Vec3 aim{0.0f};
    if (RotateAround_X) {
        aim.x = e.x + ahead;
    } else if (RotateAround_Y && ClampRotation) {
        // The heading as a signed angle: facing right of forward is [0, 180], facing left is negative.
        const float s =
            engine::dot(engine::normalize(transform().forward()), engine::vec3::right) >= 0.0f ? 1.0f : -1.0f;
        const float a = std::fmod(s * 360.0f + e.y, 360.0f);
        aim.y = e.y + ahead * Change_Direction(a);
    } else if (RotateAround_Y) {
        aim.y = e.y + ahead;
    } else if (RotateAround_Z) {
        aim.z = e.z + ahead;
    } else {
        return;
    }
    // Covering only part of the aim each frame keeps the turn smooth, and lets any other tilt fade.
    transform().set_rotation(
        engine::slerp(transform().rotation(), engine::from_euler(aim), std::min(dt * smooth, 1.0f)));
}

float obstacles_Controller::Change_Direction(float ActualAngle) {
    if (std::abs(ActualAngle) > tiltAngle) direction = -direction;
    return static_cast<float>(direction);
}

void obstacles_Controller::Move_Object() {
    const float dt = world().time().delta();
    engine::SceneObject* follow = target_Follow.get();
    if (follow) pos_ref = follow->transform().position();

    const std::array<bool, 3> sliding{MoveOn_X, MoveOn_Y, MoveOn_Z};
    engine::Vec3 p{0.0f};
    // X, then Y, then Z: an axis past its bound turns the shared sense for the axes after it too.
    for (int axis = 0; axis < 3; ++axis) {
        if (!sliding[static_cast<size_t>(axis)]) {
            p[axis] = follow ? follow->transform().position()[axis] : 0.0f;
            continue;
        }
        const float o = (transform().position() - pos_ref)[axis];
        if (axis == 1 && engine::log::kept(engine::LogLevel::debug)) engine::log::debug(to_text(o));
        if (o > Distance_To_Move)
            move_direction = -1;
        else if (o < -Distance_To_Move)
            move_direction = 1;
        engine::Vec3 unit{0.0f};
        unit[axis] = 1.0f;
        transform().set_position(transform().position() +
                                 unit * (static_cast<float>(move_direction) * dt * moveSpeed));
        p[axis] = transform().position()[axis];
    }
    if (follow) transform().set_position(p + Offset_start_Position);
}
