// The world service that runs every particle system and trail once a frame.
#pragma once

#include <vector>

#include "platform/world.h"

namespace engine {

// Runs in the late-update step, after the late ticks (the camera brain included), so effects see
// where everything ended the frame. Only active, enabled components are stepped: an inactive
// effect is frozen and, for particles, emptied (see ParticleSystem).
class ParticleSystem;
class TrailRenderer;

// Each effect joins when it comes active and enabled and leaves when it stops being so; they run
// in that order (each on its own: the order changes nothing).
class EffectsSystem : public Subsystem {
public:
    void late_update(World& world) override;
    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    void add(TrailRenderer& trail);
    void remove(TrailRenderer& trail);

private:
    std::vector<ParticleSystem*> particle_systems_;
    std::vector<TrailRenderer*> trails_;
};

} // namespace engine
