// The current advertising network, and format names.
#include "platform/sdk/ad_network.h"

#include <mutex>

#include "platform/sdk/test_ad_network.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::shared_ptr<AdNetwork> g_network;
} // namespace

const char* to_string(AdFormat format) {
    switch (format) {
    case AdFormat::banner:
        return "banner";
    case AdFormat::interstitial:
        return "interstitial";
    case AdFormat::rewarded:
        return "rewarded";
    }
    return "banner";
}

std::shared_ptr<AdNetwork> ad_network() {
    std::lock_guard lock(g_mutex);
    if (!g_network) g_network = std::make_shared<TestAdNetwork>();
    return g_network;
}

void set_ad_network(std::shared_ptr<AdNetwork> network) {
    std::shared_ptr<AdNetwork> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::exchange(g_network, network ? std::move(network) : std::make_shared<TestAdNetwork>());
    }
    // The old one (and its event thread) goes here, outside the lock.
}

} // namespace engine::sdk
