// AdNetworkTicker: advances the stand-in by the frame's game time.
#include "platform/sdk/ad_network_ticker.h"

#include "platform/sdk/test_ad_network.h"

namespace engine::sdk {

void AdNetworkTicker::update(World& world) {
    if (auto network = std::dynamic_pointer_cast<TestAdNetwork>(ad_network())) network->tick(world.time().frame_delta);
}

} // namespace engine::sdk
