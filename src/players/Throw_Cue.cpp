// The throw cue: the ring follows the permission to throw, frame by frame.
#include "players/Throw_Cue.h"

#include <cmath>

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"
#include "players/Player_Controller.h"
#include "support/Match_Port.h"

namespace {
constexpr float kBreathsPerSecond = 1.6f;
constexpr float kBreathDepth = 0.12f; // of the ring's width
constexpr float kIdleWidth = 0.85f;
} // namespace

void Throw_Cue::on_start() {
    if (ring) rest_scale_ = ring->transform().local_scale();
}

bool Throw_Cue::ready() const {
    if (!player || !player->m_MainPlayer_CanShoot || Match_Port::WinnerGame) return false;
    return !Match_Port::shop_open();
}

void Throw_Cue::on_update() {
    if (!ring) return;
    const bool on = ready();
    const engine::MaterialPtr& look = on ? ready_look : idle_look;
    if (look) ring->material = look;
    // Breathing on real time: the cue reads the same at any frame rate.
    const float phase = static_cast<float>(world().time().unscaled_time) * kBreathsPerSecond * 6.2831853f;
    const float width = on ? 1.0f + kBreathDepth * (0.5f + 0.5f * std::sin(phase)) : kIdleWidth;
    ring->transform().set_local_scale({rest_scale_.x * width, rest_scale_.y, rest_scale_.z * width});
}
