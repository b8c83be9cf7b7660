// A particle effect simulated in the model (confetti, flight effects): emission, motion, colour over life.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

enum class EmitShape { cone, sphere };
enum class SimulationSpace { local, world };

struct Particle {
    Vec3 position{0.0f}; // in the system's simulation space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

// Simulated once a frame by the EffectsSystem, after the late ticks, so a particle starts where
// the emitter ended the frame. A cycle lasts `duration` seconds: the burst comes at its start,
// the rate spreads the rest over it; a looping system starts a new cycle, another stops emitting.
//
// play/stop/clear reach the active particle systems below this one too (this one first, then
// children depth first). Stopping ends emission only: particles already out live their life.
// Deactivating the object (or disabling the component) stops it and drops its particles;
// activating it again plays it from the start when play_on_awake is set. That start waits for
// the next effects step, so fields set right after add_component still count, and a play() or
// stop() in between wins over it.
//
// Space: in local space particles ride along with the emitter; in world space they stay where
// they were emitted (a trail of sparks behind a flying ball). Gravity pulls along world down.
//
// Ages (and so which particles are alive) move on every step. Positions and velocities are only
// looked at when something reads them (the renderer, a test), so each step's pull is kept and
// particles() moves every particle through the steps it has not made yet, one by one in order:
// the same sums as moving them every step, so the same values to the bit.
class ParticleSystem : public Component {
public:
    // ---- main ----
    float duration = 5.0f;
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 2.0f;
    float start_speed = 5.0f;
    float start_size = 0.2f;
    Color start_color = colors::white;
    Color end_color = colors::white; // colour at the end of a particle's life
    float gravity_modifier = 0.0f;   // 1 = the physics' gravity, 9.81 down
    SimulationSpace simulation_space = SimulationSpace::local;
    int max_particles = 1000;
    std::uint32_t random_seed = 0x5EEDu;
    // ---- emission ----
    float emission_rate = 10.0f; // particles per second
    int burst_count = 0;         // at the start of every cycle
    // ---- shape, around the object's forward ----
    EmitShape shape = EmitShape::cone;
    float cone_angle = 25.0f; // degrees off forward
    float radius = 0.5f;      // of the cone's base or of the sphere

    void play(bool with_children = true);
    void stop(bool with_children = true);
    void clear(bool with_children = true);
    // Emits now, whether playing or not.
    void emit(int count);

    bool is_emitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool is_alive() const { return emitting_ || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    // Every particle moved up to the last step (see above).
    const std::vector<Particle>& particles() const;
    Vec3 world_position(const Particle& p) const;
    Color color_of(const Particle& p) const;

    // One step of dt seconds: age and move what is out, then emit.
    void simulate(float dt);

protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;

private:
    void start_playing();
    void spawn_one();
    float random01();
    void drop_all();
    // Moves every particle through the steps it has not made yet.
    void catch_up() const;
    void forget_made_steps();

    // A step's time and gravity's pull over it (gravity * dt, in the simulation space).
    struct Step {
        float dt = 0.0f;
        Vec3 pull{0.0f};
    };
    // Ages and lifetimes side by side, stepped every step. In particles_, size and lifetime are
    // always current; position, velocity and age are those after the particle's first `made_[i]`
    // steps of the system's life (steps are counted from 0).
    std::vector<float> ages_;
    std::vector<float> lifetimes_;
    mutable std::vector<Particle> particles_;
    mutable std::vector<std::uint64_t> made_;
    // Steps first_step_ .. steps_ - 1; a particle's made_ is never below first_step_.
    mutable std::vector<Step> pending_;
    mutable std::uint64_t first_step_ = 0;
    std::uint64_t steps_ = 0;
    bool emitting_ = false;
    bool awake_due_ = false;
    bool burst_due_ = false;
    float cycle_time_ = 0.0f;
    float emission_debt_ = 0.0f;
    std::uint32_t rng_ = 0;
};

} // namespace engine
