// The ball's flight: launch along the path, the step in the physics tick, the hand-over to free fall, resets.
#include "players/ParabolaController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/world.h"
#include "players/Player_Controller.h"
#include "support/single_audio_controller.h"

namespace {
constexpr int kSpinFrames = 10;
constexpr float kHandOverSampling = 1.0f; // seconds of path time sampled for the free ball's direction
constexpr float kBounceVolume = 0.75f;
const engine::Vec3 kRestAbovePath{0.0f, 1.0f, 0.0f};
} // namespace

void ParabolaController::on_create() {
    rb = get_component<engine::Rigidbody>();
}

void ParabolaController::on_start() {
    if (!ParabolaRoot) return;
    try {
        parabolaFly.emplace(*ParabolaRoot);
    } catch (const std::invalid_argument& e) {
        // The ball then has no path: it never flies, and the physics tick leaves it alone.
        engine::log::error(e.what());
    }
}

// ---- flight ----

void ParabolaController::FollowParabola() {
    if (!parabolaFly || !rb) return;
    Activate_Desired_effect(player_phy ? player_phy->effect_multi : 0, true);
    if (trail) trail->emitting = true;
    // The aim has just turned the container and moved its end point: the arcs follow them.
    parabolaFly->RefreshTransforms(Speed);
    rb->set_velocity(engine::vec3::zero);
    rb->set_angular_velocity(engine::vec3::zero);
    animationTime = 0.0f;
    transform().set_position(parabolaFly->Points[0]->transform().position());
    Animation = true;
    rb->set_use_gravity(false);
    start_routine(do_for_x_fram());
}

engine::Routine ParabolaController::do_for_x_fram() {
    for (int i = 0; i < kSpinFrames; ++i) {
        if (rb) rb->set_angular_velocity(rb->angular_velocity() + speedTork);
        co_await endFrame;
    }
}

void ParabolaController::on_fixed_update() {
    nextParbola = false;
    if (!Animation || !parabolaFly) return;
    if (animationTime < parabolaFly->completeDuration) {
        int before = 0;
        int after = 0;
        parabolaFly->GetParabolaIndexAtTime(animationTime, before);
        animationTime += world().time().fixed_delta();
        parabolaFly->GetParabolaIndexAtTime(animationTime, after);
        // Travelled inside the step, so whatever lies on the way is touched and reported.
        if (rb) rb->move_position(parabolaFly->GetPositionAtTime(animationTime));
        nextParbola = before != after;
        return;
    }
    animationTime = kNoFlight;
    calculateOpositevector();
    Animation = false;
}

void ParabolaController::calculateOpositevector() {
    if (!parabolaFly || !rb) return;
    // The first second of path time is sampled whatever the path's length: past its end the
    // last arc carries on. A paused clock would never get there, so it samples at the fixed step.
    float step = world().time().delta();
    if (!(step > 0.0f)) step = engine::Time::kFixedDelta;
    float t = 0.0f;
    do {
        t += step;
        refere.push_back(parabolaFly->GetPositionAtTime(t));
    } while (t < kHandOverSampling);

    rb->set_use_gravity(true);
    rb->set_velocity(engine::vec3::zero);
    rb->set_angular_velocity(engine::vec3::zero);
    const size_t n = refere.size();
    // Over about the last quarter of the samples. A clock run many times faster than real time
    // leaves fewer than four, whose quarter rounds to none: the last step is used then.
    const size_t from = n / 4 > 0 ? n - n / 4 : (n >= 2 ? n - 2 : 0);
    const engine::Vec3 d = refere[n - 1] - refere[from];
    rb->set_velocity(engine::normalize(d) * Speed);
    refere.clear();
}

// ---- contacts ----

void ParabolaController::on_trigger_enter(engine::Collider& other) {
    oncollision(other.object().name());
    stop_all();
}

void ParabolaController::on_collision_enter(const engine::Collision& /*collision*/) {
    // Only the first contact of a flight along the path ends it and sounds; the free ball is silent.
    if (!Animation) return;
    calculateOpositevector();
    Animation = false;
    if (player_phy && player_phy->A_Controller)
        player_phy->A_Controller->play_audio(bounce_audio, kBounceVolume);
}

// ---- effects and resets ----

void ParabolaController::resetPosRigidBody() {
    if (trail) trail->emitting = false;
    Activate_Desired_effect(player_phy ? player_phy->effect_multi : 0, false);
    // A hit puts the ball away; the next round needs it back.
    object().set_active(true);
    if (rb) {
        rb->set_velocity(engine::vec3::zero);
        rb->set_angular_velocity(engine::vec3::zero);
    }
    if (parabolaFly && !parabolaFly->Points.empty())
        transform().set_position(parabolaFly->Points[0]->transform().position() + kRestAbovePath);
    Animation = false;
    if (rb) rb->set_use_gravity(true);
    animationTime = 0.0f;
}

void ParabolaController::resetBall_Shop() {
    if (!rb) return;
    rb->set_velocity(engine::vec3::zero);
    rb->set_angular_velocity(engine::vec3::zero);
}

void ParabolaController::reset_effect() {
    for (engine::ParticleSystem* effect : effect_trail_basic)
        if (effect) effect->object().set_active(false);
}

void ParabolaController::stop_all() {
    for (engine::ParticleSystem* effect : effect_trail_basic)
        if (effect) effect->stop(true);
}

void ParabolaController::Activate_Desired_effect(int ID, bool Activate) {
    ID = std::min(ID, static_cast<int>(effect_trail_basic.size()) - 1);
    reset_effect();
    if (!Activate || ID < 0) return;
    engine::ParticleSystem* effect = effect_trail_basic[static_cast<size_t>(ID)];
    if (!effect) return;
    effect->object().set_active(true);
    effect->play(true);
}

// ---- path queries ----

void ParabolaController::RefreshTransforms(float speed) {
    if (parabolaFly) parabolaFly->RefreshTransforms(speed);
}

engine::Vec3 ParabolaController::GetPositionAtTime(float time) const {
    return parabolaFly ? parabolaFly->GetPositionAtTime(time) : transform().position();
}

float ParabolaController::GetDuration() const {
    return parabolaFly ? parabolaFly->completeDuration : 0.0f;
}

std::vector<engine::SceneObject*> ParabolaController::getPoints() const {
    return parabolaFly ? parabolaFly->Points : std::vector<engine::SceneObject*>{};
}

engine::Vec3 ParabolaController::getHighestPoint(int parabolaIndex) const {
    return parabolaFly ? parabolaFly->getHighestPoint(parabolaIndex) : transform().position();
}
