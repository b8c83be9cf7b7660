// The advertising SDK as the game sees it: initialise, consent, and the banner, interstitial and rewarded
// formats.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/delegate.h"
#include "platform/sdk/ad_request.h"
#include "platform/ui/ui_rect.h"

namespace engine::sdk {

enum class AdFormat { banner, interstitial, rewarded };
const char* to_string(AdFormat format);

enum class AdPosition { top, bottom };

struct AdSize {
    int width = 320; // density-independent pixels, as ad networks count them
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
};

// A banner's density-independent pixel on a screen of width x height pixels: a phone is about 360
// of them across its shorter side, and the banner keeps to the lowest 9% of the screen.
float banner_unit(int width, int height);

// Where a banner of `size` stands on a screen of width x height pixels: centred on its edge, sized
// in `banner_unit`s. Pixels, origin bottom-left. What the front end draws there, and what takes
// the touches that land on it.
UiRect banner_screen_box(AdSize size, AdPosition position, int width, int height);

struct Reward {
    std::string type;
    double amount = 0.0;
};

struct InitializationStatus {
    bool ready = false;
    std::string app_id;
    std::string message; // why it is not ready
};

// Threads: an implementation may raise any event on a thread of its own, at any moment after
// the call that caused it returned (never inside that call). Handlers must be subscribed before
// load(); the game's handlers only set flags and log, or call back into the SDK.

class BannerView {
public:
    virtual ~BannerView() = default;
    // A banner that loads is displayed at once, unless hidden.
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    Delegate<void()> on_loaded;
    Delegate<void(std::string)> on_failed_to_load; // the network's message
    Delegate<void()> on_opening;
    Delegate<void()> on_closed;
    Delegate<void()> on_leaving_application;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Nothing happens when it is not loaded. A loaded advert is used up by showing it.
    virtual void show() = 0;
    // No event of a destroyed advert is raised any more, including ones already on their way.
    virtual void destroy() = 0;

    Delegate<void()> on_loaded;
    Delegate<void(std::string)> on_failed_to_load;
    Delegate<void()> on_opening;
    Delegate<void(std::string)> on_failed_to_show; // a loaded advert that could not be shown
    Delegate<void()> on_closed;
    Delegate<void()> on_leaving_application;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Raises on_failed_to_show when it is not loaded.
    virtual void show() = 0;

    Delegate<void()> on_loaded;
    Delegate<void(std::string)> on_failed_to_load;
    Delegate<void()> on_opening;
    Delegate<void(std::string)> on_failed_to_show;
    Delegate<void(Reward)> on_earned_reward;
    Delegate<void()> on_closed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // The completion runs once, like every other event (maybe on another thread). Adverts may be
    // created and loaded before it has run.
    virtual void initialize(std::string app_id, std::function<void(InitializationStatus)> on_done) = 0;
    // The mediation partner's consent to personalised adverts.
    virtual void set_mediation_consent(bool granted) = 0;
    virtual std::shared_ptr<BannerView> create_banner(std::string unit_id, AdSize size,
                                                      AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(std::string unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(std::string unit_id) = 0;
};

// The network the game talks to: our stand-in (TestAdNetwork with default settings) until the
// application installs another. Safe to call from any thread; the pointer keeps it alive for
// as long as the caller holds it.
std::shared_ptr<AdNetwork> ad_network();
void set_ad_network(std::shared_ptr<AdNetwork> network); // null = a fresh default stand-in

} // namespace engine::sdk
