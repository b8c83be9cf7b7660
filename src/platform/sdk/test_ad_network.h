// Our stand-in for a real ad network: loads, fails, shows a full-screen "test advert" and rewards, as its
// settings say.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ad_network.h"

namespace engine::sdk {

struct AdNetworkSettings {
    float fill_rate = 1.0f;  // chance that a load succeeds, [0, 1]
    float load_delay = 0.5f; // game seconds from load() to its loaded or failed event
    std::string no_fill_message = "No fill.";
    // Every load of a format listed here fails with its message, whatever the fill rate.
    std::map<AdFormat, std::string> forced_load_failures;
    // When set, showing a loaded interstitial or rewarded advert fails with this message.
    std::string forced_show_failure;
    // Raise every event on a thread of the network's own instead of inside the frame's tick.
    bool events_on_other_thread = false;
    // Seconds a shown advert runs before its close button appears; a rewarded advert pays when
    // it runs out (earn() pays at once).
    float countdown = 5.0f;
    Reward reward{"coins", 1.0};
    std::uint64_t seed = 1; // fill draws use their own generator, never the game's
};

// A request as the network received it.
struct AdRequestRecord {
    AdFormat format = AdFormat::banner;
    std::string unit_id;
    AdRequest::Extras extras;
};

// The full-screen advert on show, for the front end to draw and the scenario to finish.
struct TestAdvert {
    static constexpr const char* kTitle = "test advert";
    AdFormat format = AdFormat::interstitial;
    std::string unit_id;
    float countdown = 0.0f; // seconds left before it may be closed
    bool reward_earned = false;
    bool can_close() const { return countdown <= 0.0f; }
};

// A banner as a renderer needs it.
struct BannerState {
    std::string unit_id;
    AdSize size;
    AdPosition position = AdPosition::bottom;
    bool loaded = false;
    bool visible = false;
};

// Time passes only through tick(), which AdNetworkTicker calls once a frame with the frame's game
// time, so load delays and countdowns are deterministic in headless runs. In the main-thread mode
// every event waits for the next tick() and is raised there, in the order it happened; in the
// other-thread mode it is handed at once to the network's event thread, which keeps that order.
// Every method may be called from any thread, handlers included.
class TestAdNetwork : public AdNetwork {
public:
    explicit TestAdNetwork(AdNetworkSettings settings = {});
    ~TestAdNetwork() override;

    // The current network when it is this stand-in (the scenario's "ad earn" and "ad close",
    // the front end's drawing of the test advert), else null.
    static std::shared_ptr<TestAdNetwork> current();

    // ---- AdNetwork ----
    void initialize(std::string app_id, std::function<void(InitializationStatus)> on_done) override;
    void set_mediation_consent(bool granted) override;
    std::shared_ptr<BannerView> create_banner(std::string unit_id, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(std::string unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(std::string unit_id) override;

    // ---- the stand-in's own controls ----
    void tick(float dt);
    // The user watched the rewarded advert on show to the end: pays once. False when none is shown.
    bool earn();
    // The user closed the advert on show. False when none is shown.
    bool close();
    // The user tapped the advert on show (or the banner when none is): leaving the application.
    void click();
    // Blocks until every event raised so far has been handled (a no-op in the main-thread mode).
    void wait_for_events();
    // The next `count` loads of the format that finish fail with the no-fill message, whatever
    // the fill rate (a script's "ad fail-load FORMAT [N]").
    void fail_next_loads(AdFormat format, int count);
    // The next show of a loaded advert of the format fails (a script's "ad fail-show FORMAT"):
    // the advert is used up and its failed-to-show event is raised. Banners are shown by their
    // load and have no show to fail.
    void fail_next_show(AdFormat format);

    // ---- what tests and renderers read ----
    std::optional<TestAdvert> showing() const;
    std::vector<BannerState> banners() const;
    std::vector<AdRequestRecord> requests() const;
    std::optional<bool> mediation_consent() const;
    std::optional<std::string> initialized_app_id() const;
    AdNetworkSettings settings() const;
    void set_settings(AdNetworkSettings settings);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace engine::sdk
