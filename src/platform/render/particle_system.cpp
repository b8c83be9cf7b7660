// ParticleSystem: emission, ageing, motion and the hierarchy-wide play and stop.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "platform/render/effects_system.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"

namespace engine {

namespace {
// Ages particles on each step but leaves their motion for later: simulate() queues the step's dt
// and gravity pull in pending_, and particles() replays that queue through catch_up(). ages_,
// lifetimes_, particles_ and made_ share one index, so an element is added to or removed from the
// four together. steps_ counts the steps taken, and step k sits at pending_[k - first_step_].
// Enabling only arms a start, which the next simulate() carries out; play() and stop() disarm it.
constexpr float kGravity = 9.81f;
// Steps kept for particles nobody has read; past this many they are made at once.
constexpr std::size_t kMostPendingSteps = 1024;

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
    world().service<EffectsSystem>().add(*this);
}

void ParticleSystem::on_disable() {
    world().service<EffectsSystem>().remove(*this);
    awake_due_ = false;
    emitting_ = false;
    drop_all();
}

// Emission state is left alone, so clear() on a playing system goes on emitting. With the queue
// empty, first_step_ must equal steps_, or the next particle's steps would be looked up at the
// wrong offset.
void ParticleSystem::drop_all() {
    ages_.clear();
    lifetimes_.clear();
    particles_.clear();
    made_.clear();
    pending_.clear();
    first_step_ = steps_;
}

void ParticleSystem::play(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) {
        ps.awake_due_ = false;
        // A system already emitting keeps its place in the cycle, so a second play() does not
        // repeat the burst.
        if (!ps.emitting_) ps.start_playing();
    });
}

void ParticleSystem::stop(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) {
        // Otherwise a stop() made before the first step after enabling would be undone by
        // simulate().
        ps.awake_due_ = false;
        ps.emitting_ = false;
    });
}

void ParticleSystem::clear(bool with_children) {
    for_systems(*this, with_children, [](ParticleSystem& ps) { ps.drop_all(); });
}

void ParticleSystem::start_playing() {
    emitting_ = true;
    burst_due_ = true;
    cycle_time_ = 0.0f;
    emission_debt_ = 0.0f;
    // Zero marks an unseeded stream, and xorshift could never leave it, so a zero random_seed
    // becomes 1. Once seeded, the stream runs on through later plays, and changing random_seed has
    // no effect.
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
    // 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::spawn_one() {
    // At the limit the particle is lost, not postponed: simulate() takes it off the emission debt
    // all the same.
    if (static_cast<int>(particles_.size()) >= max_particles) return;
    Vec3 local_pos{0.0f};
    Vec3 local_dir = vec3::forward;
    if (shape == EmitShape::cone) {
        // Uniform over the cone's solid angle, from a random point of its base disc.
        const float max_cos = std::cos(glm::radians(std::clamp(cone_angle, 0.0f, 90.0f)));
        // With cone_angle 60, max_cos is 0.5 and cos_t falls between 0.5 and 1.
        const float cos_t = 1.0f - random01() * (1.0f - max_cos);
        const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
        const float phi = 2.0f * std::numbers::pi_v<float> * random01();
        local_dir = {sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
        // The square root evens out the disc's area: a draw of 0.25 gives half the radius, which
        // encloses a quarter of the area. Reusing phi puts the particle on the side it leans
        // towards, so paths spread away from the axis.
        const float r = radius * std::sqrt(random01());
        local_pos = {r * std::cos(phi), r * std::sin(phi), 0.0f};
    } else {
        Vec3 d{random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f};
        d = normalize(d);
        if (d == vec3::zero) d = vec3::up;
        local_dir = d;
        // Volume grows with the cube of the distance, so a draw of 0.125 lands at half the radius.
        local_pos = d * (radius * std::cbrt(random01()));
    }
    Particle p;
    // The floor keeps color_of() from dividing by zero.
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
    // Counts as having made the steps so far. simulate() raises steps_ before it emits, so a
    // newborn is not moved by the step that created it.
    made_.push_back(steps_);
    ages_.push_back(p.age);
    lifetimes_.push_back(p.lifetime);
}

void ParticleSystem::simulate(float dt) {
    // Comes before the dt check, so the armed start is used up even by a step of zero time.
    if (std::exchange(awake_due_, false) && play_on_awake) start_playing();
    if (dt <= 0.0f) return;
    Vec3 gravity = vec3::down * (kGravity * gravity_modifier);
    if (simulation_space == SimulationSpace::local)
        gravity = transform().inverse_transform_direction(gravity);

    // With nothing to move the step is not stored; the base moves on to match steps_ after the
    // increment below.
    if (particles_.empty())
        first_step_ = steps_ + 1;
    else
        pending_.push_back({dt, gravity * dt});
    ++steps_;

    // Ages now; positions when read. Dying in the order they were born is the common case.
    const std::size_t n = ages_.size();
    std::size_t dead = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ages_[i] += dt;
        dead += ages_[i] >= lifetimes_[i];
    }
    if (dead > 0) {
        std::size_t leading = 0;
        while (leading < n && ages_[leading] >= lifetimes_[leading])
            ++leading;
        // Equal counts mean the dead are exactly the oldest ones, so one cut from the front
        // removes them.
        if (leading == dead) {
            const auto cut = static_cast<std::ptrdiff_t>(dead);
            ages_.erase(ages_.begin(), ages_.begin() + cut);
            lifetimes_.erase(lifetimes_.begin(), lifetimes_.begin() + cut);
            particles_.erase(particles_.begin(), particles_.begin() + cut);
            made_.erase(made_.begin(), made_.begin() + cut);
        } else {
            // Survivors close up in birth order. That keeps made_ ascending, and
            // forget_made_steps() needs its lowest value at the front.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (ages_[i] >= lifetimes_[i]) continue;
                ages_[kept] = ages_[i];
                lifetimes_[kept] = lifetimes_[i];
                particles_[kept] = particles_[i];
                made_[kept] = made_[i];
                ++kept;
            }
            ages_.resize(kept);
            lifetimes_.resize(kept);
            particles_.resize(kept);
            made_.resize(kept);
        }
    }
    forget_made_steps();

    if (!emitting_) return;
    if (burst_due_) {
        burst_due_ = false;
        emit(burst_count);
    }
    // Fractions carry over: at rate 10 and dt 0.25 the debt is 2.5, so 2 are emitted and 0.5
    // stays; the next step reaches 3 and emits 3.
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
    // Keeps the overshoot: 5.25 with duration 5 becomes 0.25. A step spanning several cycles still
    // arms a single burst, emitted on the next step.
    cycle_time_ = std::fmod(cycle_time_, std::max(duration, 1e-4f));
    burst_due_ = true;
}

void ParticleSystem::forget_made_steps() {
    if (particles_.empty()) {
        pending_.clear();
        first_step_ = steps_;
        return;
    }
    // Bounds the queue of a system whose particles are never read.
    if (pending_.size() > kMostPendingSteps) {
        catch_up();
        return;
    }
    // The oldest particle has made the fewest steps (those born later, or caught up, made more).
    const std::uint64_t oldest = made_.front();
    const std::size_t made_by_all = static_cast<std::size_t>(oldest - first_step_);
    // Erasing from the front shifts the rest, so it waits until at least half the queue can go.
    // With 10 steps queued from step 100, an oldest of 104 leaves them, while 106 drops 6 and
    // makes 106 the new base.
    if (made_by_all == 0 || made_by_all * 2 < pending_.size()) return;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(made_by_all));
    first_step_ = oldest;
}

void ParticleSystem::catch_up() const {
    if (pending_.empty()) return;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // With first_step_ 40, steps_ 43 and made_ 41, this replays pending_[1] and then
        // pending_[2]. Velocity is updated before position, so a step's pull already counts in
        // that step's movement.
        for (std::uint64_t k = made_[i]; k < steps_; ++k) {
            const Step& s = pending_[static_cast<std::size_t>(k - first_step_)];
            p.velocity += s.pull;
            p.position += p.velocity * s.dt;
        }
        p.age = ages_[i];
        made_[i] = steps_;
    }
    pending_.clear();
    first_step_ = steps_;
}

const std::vector<Particle>& ParticleSystem::particles() const {
    catch_up();
    return particles_;
}

Vec3 ParticleSystem::world_position(const Particle& p) const {
    return simulation_space == SimulationSpace::world ? p.position : transform().transform_point(p.position);
}

Color ParticleSystem::color_of(const Particle& p) const {
    // Stays below 1 for living particles, since simulate() removes those whose age reaches their
    // lifetime. The age is current only in particles obtained through particles().
    return lerp(start_color, end_color, p.age / p.lifetime);
}

} // namespace engine
