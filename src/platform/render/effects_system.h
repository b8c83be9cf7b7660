// The world service that runs every particle system and trail once a frame.
#pragma once

#include "platform/world.h"

namespace engine {

// Runs in the late-update step, after the late ticks (the camera brain included), so effects see
// where everything ended the frame. Only active, enabled components are stepped: an inactive
// effect is frozen and, for particles, emptied (see ParticleSystem).
class EffectsSystem : public Subsystem {
public:
    void late_update(World& world) override;
};

} // namespace engine
