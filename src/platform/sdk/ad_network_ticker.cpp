// AdNetworkTicker: advances the stand-in by the frame's game time.
#include "platform/sdk/ad_network_ticker.h"

#include "platform/sdk/test_ad_network.h"

namespace engine::sdk {

void AdNetworkTicker::update(World& world) {
    if (auto network = TestAdNetwork::current()) network->tick(world.time().frame_delta);
}

} // namespace engine::sdk
