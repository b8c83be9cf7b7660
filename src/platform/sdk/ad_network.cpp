// The current advertising network, and format names.
#include "platform/sdk/ad_network.h"

#include <algorithm>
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

// A phone is about 360 density-independent pixels across its shorter side (held either way it
// shows the same banner); the banner never grows past the lowest 9% of the screen, the band the
// screens keep free of controls.
float banner_unit(int width, int height) {
    const float shorter = static_cast<float>(std::min(width, height)) / 360.0f;
    const float band = 0.09f * static_cast<float>(height) / static_cast<float>(AdSize::banner().height);
    return std::min(shorter, band);
}

UiRect banner_screen_box(AdSize size, AdPosition position, int width, int height) {
    const float unit = banner_unit(width, height);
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
