// The world service that gives the advertising stand-in its game time, once a frame.
#pragma once

#include "platform/world.h"

namespace engine::sdk {

// Add it once when the world is set up (world.service<AdNetworkTicker>()); without it the
// stand-in never finishes a load. Runs in the update step, after the per-frame ticks, so an
// event raised on the main thread is seen by the game's per-frame tick of the next frame. A
// real network needs no ticking and is left alone.
class AdNetworkTicker : public Subsystem {
public:
    void update(World& world) override;
};

} // namespace engine::sdk
