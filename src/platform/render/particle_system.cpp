// ParticleSystem: emission, ageing, motion and the hierarchy-wide play and stop.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/render/effects_system.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

template <class Fn> void for_systems(ParticleSystem& self, bool with_children, Fn&& fn) {
    if (!with_children) {
        fn(self);
        return;
    }
    for (ParticleSystem* ps : self.object().get_components_in_children<ParticleSystem>())
        fn(*ps);
}
} // namespace

void ParticleSystem::on_create() {
    world().service<EffectsSystem>();
}

void ParticleSystem::on_enable() {
    awake_due_ = true;
}

void ParticleSystem::on_disable() {
    awake_due_ = false;
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::play(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) {
        ps.awake_due_ = false;
        if (!ps.emitting_) ps.start_playing();
    });
}

void ParticleSystem::stop(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) {
        ps.awake_due_ = false;
        ps.emitting_ = false;
    });
}

void ParticleSystem::clear(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::start_playing() {
    emitting_ = true;
    burst_due_ = true;
    cycle_time_ = 0.0f;
    emission_debt_ = 0.0f;
    if (rng_ == 0) rng_ = random_seed ? random_seed : 1u;
}

void ParticleSystem::emit(int count) {
    if (rng_ == 0) rng_ = random_seed ? random_seed : 1u;
    for (int i = 0; i < count; ++i)
        spawn_one();
}

float ParticleSystem::random01() {
    // xorshift32, our own stream, so effects never shift the game's random draws
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::spawn_one() {
    if (static_cast<int>(particles_.size()) >= max_particles) return;
    Vec3 local_pos{0.0f};
    Vec3 local_dir = vec3::forward;
    if (shape == EmitShape::cone) {
        // Uniform over the cone's solid angle, from a random point of its base disc.
        const float max_cos = std::cos(glm::radians(std::clamp(cone_angle, 0.0f, 90.0f)));
        const float cos_t = 1.0f - random01() * (1.0f - max_cos);
        const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
        const float phi = 2.0f * std::numbers::pi_v<float> * random01();
        local_dir = {sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
        const float r = radius * std::sqrt(random01());
        local_pos = {r * std::cos(phi), r * std::sin(phi), 0.0f};
    } else {
        Vec3 d{random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f};
        d = normalize(d);
        if (d == vec3::zero) d = vec3::up;
        local_dir = d;
        local_pos = d * (radius * std::cbrt(random01()));
    }
    Particle p;
    p.lifetime = std::max(start_lifetime, 1e-4f);
    p.size = start_size;
    if (simulation_space == SimulationSpace::world) {
        p.position = transform().transform_point(local_pos);
        p.velocity = transform().transform_direction(local_dir) * start_speed;
    } else {
        p.position = local_pos;
        p.velocity = local_dir * start_speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (std::exchange(awake_due_, false) && play_on_awake) start_playing();
    if (dt <= 0.0f) return;
    Vec3 gravity = vec3::down * (kGravity * gravity_modifier);
    if (simulation_space == SimulationSpace::local)
        gravity = transform().inverse_transform_direction(gravity);

    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    if (burst_due_) {
        burst_due_ = false;
        emit(burst_count);
    }
    emission_debt_ += emission_rate * dt;
    const int due = static_cast<int>(std::floor(emission_debt_));
    emission_debt_ -= static_cast<float>(due);
    emit(due);

    cycle_time_ += dt;
    if (cycle_time_ < duration) return;
    if (!looping) {
        emitting_ = false;
        return;
    }
    cycle_time_ = std::fmod(cycle_time_, std::max(duration, 1e-4f));
    burst_due_ = true;
}

Vec3 ParticleSystem::world_position(const Particle& p) const {
    return simulation_space == SimulationSpace::world ? p.position : transform().transform_point(p.position);
}

Color ParticleSystem::color_of(const Particle& p) const {
    return lerp(start_color, end_color, p.age / p.lifetime);
}

} // namespace engine
