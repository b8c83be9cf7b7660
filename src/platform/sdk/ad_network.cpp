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

UiRect banner_screen_box(AdSize size, AdPosition position, int width, int height) {
    const float unit = static_cast<float>(width) / 360.0f;
    const Vec2 box{static_cast<float>(size.width) * unit, static_cast<float>(size.height) * unit};
    const float x = (static_cast<float>(width) - box.x) * 0.5f;
    const float y = position == AdPosition::top ? static_cast<float>(height) - box.y : 0.0f;
    return {{x, y}, box};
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
