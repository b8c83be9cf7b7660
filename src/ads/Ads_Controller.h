// The ads controller: the consent question, the banner, the interstitial and the rewarded advert, and the
// rewards they pay.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/sdk/ad_network.h"
#include "save/Gdpr_Data.h"

namespace engine {
class Button;
}

// One in the scene. It asks once for consent to personalised adverts, starts the advertising
// network with that choice, and pays what a rewarded advert earns through the coin manager.
//
// Threads: the network may raise its events on a thread of its own. Every handler only writes
// its log line and sets one of the flags below; whatever touches the scene or the coins (paying,
// showing buttons, destroying and asking again for an interstitial) happens in the per-frame tick,
// on the main thread, at the latest one frame after the event. The handlers hold the flags, not
// the controller, so an event that arrives while the scene is being torn down touches nothing
// that is gone.
class Ads_Controller : public engine::Component {
public:
    static inline Ads_Controller* instance = nullptr;

    // Raised by the network's handlers, consumed by the per-frame tick.
    struct Sdk_Flags {
        std::atomic<bool> RewardFineshed{false};       // the player earned the reward
        std::atomic<bool> RewardLoaded{false};         // a rewarded advert has loaded
        std::atomic<bool> Player_Closed_Reward{false}; // a rewarded advert was closed
        std::atomic<bool> Interstitial_Closed{false};  // the interstitial was closed
        std::atomic<bool> Banner_Loaded{false};        // the banner is on screen unless hidden
        // A load that found no advert, or a loaded advert that could not be shown: asked for again.
        std::atomic<bool> Banner_Failed{false};
        std::atomic<bool> Interstitial_Loaded{false};
        std::atomic<bool> Interstitial_Failed{false};
        std::atomic<bool> Interstitial_Show_Failed{false};
        std::atomic<bool> Reward_Failed{false};
        std::atomic<bool> Reward_Show_Failed{false};
    };

    // A format whose load failed is asked for again after this many seconds, twice as long after
    // each failure in a row, at most kLongestRetry; a load that succeeds starts the count again.
    static constexpr float kFirstRetry = 4.0f;
    static constexpr float kLongestRetry = 60.0f;

    // ---- settings: the publisher's ad-network account (assets/ads.json, or the data folder's) ----
    std::string Ads_App_Id;
    std::string Banner_Unit_Id;
    std::string Interstitial_Unit_Id;
    std::string Rewarded_Unit_Id;

    // ---- configured ----
    engine::Ref<engine::SceneObject> gdprGameObject; // the consent panel
    // The controls that show a rewarded advert. They cannot be pressed (and look it) while no
    // rewarded advert is loaded: a press would do nothing.
    std::vector<engine::Ref<engine::Button>> reward_controls;

    // ---- per object ----
    std::optional<Gdpr_Data> gdprData;
    int GDPR_Pelko = 1; // 0 only once consent was given; sent as the extra "npa"
    std::shared_ptr<engine::sdk::BannerView> bannerView;
    std::shared_ptr<engine::sdk::InterstitialAd> interstitial;
    std::shared_ptr<engine::sdk::RewardedAd> rewardedAd;
    int type_Reward = 0;
    const std::shared_ptr<Sdk_Flags> flags = std::make_shared<Sdk_Flags>();

    engine::Routine gdpr_WaitForUser();
    void Button_Gdpr(int x);
    void Init_Ads(const Gdpr_Data& dt);
    void RequestBanner();
    void RequestInterstitial();
    void Request_Reward_Ads_Start();
    void CreateAndLoadRewardedAd();
    void Show_InterstitialdAD();
    void Destroy_interstitialAd();
    void Show_Reward(int x);
    void No_Player_Reward();
    void Hide_Banner();

    // The lose screen's replay: the interstitial first when one is loaded, and the next match once
    // it is closed; at once otherwise.
    void Replay_After_Interstitial();

    bool reward_is_loaded() const;
    bool interstitial_is_loaded() const;
    bool consent_panel_shown() const;
    // Seconds the next failed load of the format waits before it is asked for again.
    float retry_delay(engine::sdk::AdFormat format) const;
    bool banner_shown() const { return bannerView && flags->Banner_Loaded && !banner_hidden_; }
    // What the game has asked the network for: the last request's "npa" and requests by format.
    const std::string& last_npa() const { return last_npa_; }
    const std::map<std::string, int>& requests_made() const { return requests_made_; }

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_update() override;
    void on_destroy() override;

private:
    engine::sdk::AdRequest make_request(engine::sdk::AdFormat format);
    void pay_reward(int type);
    void refresh_reward_controls();
    void subscribe_rewarded();
    void take_failures();
    void ask_again_later(engine::sdk::AdFormat format);
    engine::Routine ask_again(engine::sdk::AdFormat format, float seconds);
    void request(engine::sdk::AdFormat format);

    struct Retry {
        float delay = kFirstRetry;
        engine::RoutineHandle wait;
    };
    std::map<engine::sdk::AdFormat, Retry> retries_;

    // The banner takes the touches that land on it: a clear panel over every screen, where the
    // banner is drawn, while it shows.
    void place_banner_catcher();
    engine::Ref<engine::SceneObject> banner_catcher_;

    std::shared_ptr<engine::sdk::AdNetwork> network_;
    std::shared_ptr<engine::sdk::RewardedAd> rewarded_on_show_;
    bool initialised_ = false;
    bool banner_hidden_ = false;
    // The interstitial's handlers switch off through this rather than leaving its lists: the
    // network may be reading those lists on its own thread at that very moment.
    std::shared_ptr<std::atomic<bool>> interstitial_subscribed_;
    bool replay_after_interstitial_ = false;
    int multiply_offer_ = 0;     // the won coins when the multiply advert was asked for
    bool multiply_paid_ = false; // until the advert that paid it is closed
    std::string last_npa_;
    std::map<std::string, int> requests_made_;
};
