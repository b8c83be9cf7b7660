// The ads controller: consent, starting the network, the four requests and their handlers, the per-frame
// tick that turns the handlers' flags into rewards, and the controls' operations.
//
// Sections: lifecycle · consent · requests (and their handlers) · asking again · the per-frame tick ·
// controls · questions
#include "ads/Ads_Controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "save/SaveSystem.h"
#include "score/Score_Manager.h"
#include "support/Match_Port.h"
#include "ui/Ui_Manager.h"

namespace {

using engine::sdk::AdFormat;
using Flags = Ads_Controller::Sdk_Flags;

constexpr int kShopReward = 600;
constexpr engine::sdk::AdPosition kBannerPosition = engine::sdk::AdPosition::bottom;
// Over the consent question (10) and every screen: the banner is drawn over all of them.
constexpr int kBannerCanvasOrder = 20;
constexpr int kMultiplier = 5;

void log_line(const std::string& line) {
    engine::log::info(line);
}

// A handler that writes its line and nothing else.
auto logs(std::string line) {
    return [line = std::move(line)] { log_line(line); };
}

} // namespace

// ---- lifecycle ----

void Ads_Controller::on_create() {
    instance = this;
    // The shop's wait for an advert asks here.
    Ui_Manager::rewarded_ad_loaded = [] { return instance && instance->reward_is_loaded(); };
    gdprData = SaveSystem::Load_Gdpr_data();
    if (!gdprData) {
        start_routine(gdpr_WaitForUser());
        return;
    }
    if (gdprGameObject) gdprGameObject->set_active(false);
    Init_Ads(*gdprData);
}

void Ads_Controller::on_destroy() {
    // Queued events may still reach the handlers; they only touch the flags, which they share.
    if (interstitial_subscribed_) interstitial_subscribed_->store(false);
    if (instance != this) return;
    instance = nullptr;
    Ui_Manager::rewarded_ad_loaded = nullptr;
}

// ---- consent ----

// The game goes on under the panel; nothing is asked of the network before the choice.
engine::Routine Ads_Controller::gdpr_WaitForUser() {
    if (gdprGameObject) gdprGameObject->set_active(true);
    while (!gdprData)
        co_await engine::end_of_frame;
    if (gdprGameObject) gdprGameObject->set_active(false);
    Init_Ads(*gdprData);
}

// Stored at once: the question is never asked again while "/gdpr.dt" exists.
void Ads_Controller::Button_Gdpr(int x) {
    SaveSystem::Save_GDPR(x != 0 ? 1 : 0, gdprData);
}

// Only a stored 1 is consent. Anything else (0, or a value this game never writes) asks for
// non-personalised adverts, and the stored file is left as it is.
void Ads_Controller::Init_Ads(const Gdpr_Data& dt) {
    // The network is started once a run, whatever calls this again.
    if (initialised_) return;
    initialised_ = true;
    const bool consented = dt.Granted == 1;
    GDPR_Pelko = consented ? 0 : 1;
    network_ = engine::sdk::ad_network();
    network_->set_mediation_consent(consented);
    network_->initialize(Ads_App_Id, nullptr);
    RequestBanner();
    RequestInterstitial();
    Request_Reward_Ads_Start();
}

// ---- requests ----

// Exactly one extra on every request.
engine::sdk::AdRequest Ads_Controller::make_request(AdFormat format) {
    last_npa_ = std::to_string(GDPR_Pelko);
    ++requests_made_[engine::sdk::to_string(format)];
    engine::sdk::AdRequest request;
    request.add_extra("npa", last_npa_);
    return request;
}

// The banner shows itself when it loads, at the bottom edge, where no control of any screen sits.
void Ads_Controller::RequestBanner() {
    if (!network_) return;
    bannerView = network_->create_banner(Banner_Unit_Id, engine::sdk::AdSize::banner(), kBannerPosition);
    const void* key = flags.get();
    bannerView->on_loaded.add(key, [f = flags] {
        log_line("HandleAdLoaded event received Banner");
        f->Banner_Loaded = true;
    });
    bannerView->on_failed_to_load.add(key, [f = flags](const std::string& message) {
        log_line("HandleFailedToReceiveAd Banner event received with message: " + message);
        f->Banner_Failed = true;
    });
    bannerView->on_opening.add(key, logs("HandleAdOpened event received Banner"));
    bannerView->on_closed.add(key, logs("HandleAdClosed event received Banner"));
    bannerView->on_leaving_application.add(key, logs("HandleAdLeavingApplication event received Banner"));
    bannerView->load(make_request(AdFormat::banner));
}

void Ads_Controller::RequestInterstitial() {
    if (!network_) return;
    interstitial = network_->create_interstitial(Interstitial_Unit_Id);
    auto live = std::make_shared<std::atomic<bool>>(true);
    interstitial_subscribed_ = live;
    auto when_live = [live](auto handler) {
        return [live, handler](auto&&... args) {
            if (live->load()) handler(args...);
        };
    };
    const void* key = flags.get();
    interstitial->on_loaded.add(key, when_live([f = flags] {
                                    log_line("HandleAdLoaded event received interstitial");
                                    f->Interstitial_Loaded = true;
                                }));
    interstitial->on_failed_to_load.add(key, when_live([f = flags](const std::string& message) {
                                            log_line("HandleFailedToReceiveAd interstitial event received "
                                                     "with message: " +
                                                     message);
                                            f->Interstitial_Failed = true;
                                        }));
    interstitial->on_opening.add(key, when_live(logs("HandleAdOpened event received interstitial")));
    interstitial->on_failed_to_show.add(key, when_live([f = flags](const std::string& message) {
                                            log_line("HandleAdFailedToShow event received interstitial "
                                                     "with message: " +
                                                     message);
                                            f->Interstitial_Show_Failed = true;
                                        }));
    // Destroying it and asking for the next one happen in the tick.
    interstitial->on_closed.add(key, when_live([f = flags] {
                                    f->Interstitial_Closed = true;
                                    log_line("HandleAdClosed event received interstitial");
                                }));
    interstitial->on_leaving_application.add(
        key, when_live(logs("HandleAdLeavingApplication event received interstitial")));
    interstitial->load(make_request(AdFormat::interstitial));
}

void Ads_Controller::Request_Reward_Ads_Start() {
    if (!network_) return;
    rewardedAd = network_->create_rewarded(Rewarded_Unit_Id);
    subscribe_rewarded();
    rewardedAd->load(make_request(AdFormat::rewarded));
}

// The next advert after one was earned, closed or could not be shown, or after a load that found
// none. The handle it replaces is let go; an event of the old one already on its way still
// reaches its handlers. It hears its failures too: a failed load that nobody heard would leave the
// game without rewarded adverts for the rest of the run.
void Ads_Controller::CreateAndLoadRewardedAd() {
    if (!network_) return;
    rewardedAd = network_->create_rewarded(Rewarded_Unit_Id);
    subscribe_rewarded();
    rewardedAd->load(make_request(AdFormat::rewarded));
}

void Ads_Controller::subscribe_rewarded() {
    const void* key = flags.get();
    rewardedAd->on_loaded.add(key, [f = flags] {
        log_line("HandleRewardedAdLoaded event received");
        f->RewardLoaded = true;
    });
    rewardedAd->on_failed_to_load.add(key, [f = flags](const std::string& message) {
        log_line("HandleRewardedAdFailedToLoad event received with message: " + message);
        f->Reward_Failed = true;
    });
    rewardedAd->on_opening.add(key, logs("HandleRewardedAdOpening event received"));
    rewardedAd->on_failed_to_show.add(key, [f = flags](const std::string& message) {
        log_line("HandleRewardedAdFailedToShow event received with message: " + message);
        f->Reward_Show_Failed = true;
    });
    rewardedAd->on_earned_reward.add(key,
                                     [f = flags](const engine::sdk::Reward&) { f->RewardFineshed = true; });
    rewardedAd->on_closed.add(key, [f = flags] {
        log_line("HandleRewardedAdClosed event received");
        f->Player_Closed_Reward = true;
    });
}

// ---- asking again ----

// A failed load is asked for again later, each time a little later, so that a network without
// adverts for a while is not asked every frame and a player who waits gets the rewards back.
void Ads_Controller::take_failures() {
    if (flags->Banner_Failed.exchange(false)) ask_again_later(AdFormat::banner);
    if (flags->Interstitial_Failed.exchange(false)) ask_again_later(AdFormat::interstitial);
    if (flags->Reward_Failed.exchange(false)) ask_again_later(AdFormat::rewarded);
    if (flags->Banner_Loaded) retries_[AdFormat::banner].delay = kFirstRetry;
    if (flags->Interstitial_Loaded.exchange(false)) retries_[AdFormat::interstitial].delay = kFirstRetry;
    // A rewarded advert that could not be shown is used up: the next one is asked for at once,
    // and the control that asked for it waits, greyed, until it has loaded. One that is still
    // loaded (another advert was on show) is kept, and so is the advert on show.
    if (flags->Reward_Show_Failed.exchange(false) && !reward_is_loaded()) {
        rewarded_on_show_.reset();
        multiply_offer_ = 0;
        if (Score_Manager::instance) Score_Manager::instance->show_held_counts();
        CreateAndLoadRewardedAd();
    }
    // The same for the interstitial; a replay that waited for it goes ahead without it.
    if (flags->Interstitial_Show_Failed.exchange(false) && !interstitial_is_loaded()) {
        Destroy_interstitialAd();
        RequestInterstitial();
        if (replay_after_interstitial_) {
            replay_after_interstitial_ = false;
            if (Match_Port* match = Match_Port::current()) match->replay();
        }
    }
}

void Ads_Controller::ask_again_later(AdFormat format) {
    Retry& retry = retries_[format];
    stop_routine(retry.wait);
    const float seconds = retry.delay;
    retry.delay = std::min(retry.delay * 2.0f, kLongestRetry);
    log_line(std::string("adverts: the ") + engine::sdk::to_string(format) +
             " advert is asked for again in " + std::to_string(static_cast<int>(seconds)) + " s");
    retry.wait = start_routine(ask_again(format, seconds));
}

engine::Routine Ads_Controller::ask_again(AdFormat format, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    request(format);
}

// Only what is still missing: an advert that loaded meanwhile (a reload after a close) is kept.
void Ads_Controller::request(AdFormat format) {
    switch (format) {
    case AdFormat::banner:
        if (banner_hidden_ || flags->Banner_Loaded) return;
        if (bannerView) bannerView->destroy();
        RequestBanner();
        return;
    case AdFormat::interstitial:
        if (interstitial_is_loaded()) return;
        Destroy_interstitialAd();
        RequestInterstitial();
        return;
    case AdFormat::rewarded:
        if (reward_is_loaded()) return;
        CreateAndLoadRewardedAd();
        return;
    }
}

float Ads_Controller::retry_delay(AdFormat format) const {
    auto it = retries_.find(format);
    return it == retries_.end() ? kFirstRetry : it->second.delay;
}

// ---- the per-frame tick ----

// Each flag is taken and cleared in one step, so an event that lands during the tick is kept for
// the next one rather than lost.
void Ads_Controller::on_update() {
    if (flags->RewardFineshed.exchange(false)) {
        // Earned with the advert still over the screen: paid and saved now, counted in at the close.
        if (rewarded_on_show_ && Score_Manager::instance) Score_Manager::instance->hold_counts();
        pay_reward(type_Reward);
        log_line("reward type    " + std::to_string(type_Reward));
        CreateAndLoadRewardedAd();
    }
    if (flags->RewardLoaded.exchange(false)) {
        retries_[AdFormat::rewarded].delay = kFirstRetry;
        if (Ui_Manager::instance)
            for (engine::SceneObject* button : Ui_Manager::instance->Reward_shop_Button)
                if (button) button->set_active(true);
    }
    if (flags->Player_Closed_Reward.exchange(false)) {
        rewarded_on_show_.reset();
        if (Score_Manager::instance) Score_Manager::instance->show_held_counts();
        No_Player_Reward();
        CreateAndLoadRewardedAd();
    }
    if (flags->Interstitial_Closed.exchange(false)) {
        Destroy_interstitialAd();
        RequestInterstitial();
        if (replay_after_interstitial_) {
            replay_after_interstitial_ = false;
            if (Match_Port* match = Match_Port::current()) match->replay();
        }
    }
    take_failures();
    refresh_reward_controls();
    place_banner_catcher();
}

// Over every screen and the consent question, as the banner is drawn over all of them.
void Ads_Controller::place_banner_catcher() {
    const bool shown = banner_shown();
    if (!shown && !banner_catcher_) return;
    if (!banner_catcher_) {
        engine::SceneObject& holder = scene().create_object("Banner_Canvas");
        holder.add_component<engine::Canvas>().sort_order = kBannerCanvasOrder;
        engine::SceneObject& area = scene().create_object("Banner_Advert", &holder);
        auto& box = area.add_component<engine::RectTransform>();
        box.anchor = {0.0f, 0.0f};
        box.pivot = {0.0f, 0.0f};
        area.add_component<engine::Image>().color = engine::colors::clear;
        banner_catcher_ = &holder;
    }
    if (banner_catcher_->active_self() != shown) banner_catcher_->set_active(shown);
    if (!shown) return;
    const engine::Screen& screen = world().screen();
    const float scale = banner_catcher_->get_component<engine::Canvas>()->scale_factor(screen);
    if (!(scale > 0.0f)) return;
    const engine::UiRect pixels = engine::sdk::banner_screen_box(
        engine::sdk::AdSize::banner(), kBannerPosition, screen.width, screen.height);
    auto* box = banner_catcher_->children().front()->get_component<engine::RectTransform>();
    const engine::Vec2 size = pixels.size / scale;
    const engine::Vec2 at = pixels.min / scale;
    if (box->size != size) box->size = size;
    if (box->anchored_position() != at) box->set_anchored_position(at);
}

// 1 and 2: coins into the balance; 3: the won coins times five; anything else pays nothing.
void Ads_Controller::pay_reward(int type) {
    Score_Manager* coins = Score_Manager::instance;
    if (!coins) return;
    if (type == 1 || type == 2) {
        coins->add_score_reward(kShopReward);
        return;
    }
    if (type != 3) return;
    // Paid once: while the won coins are still pending they are multiplied where they wait. If
    // they were collected while the advert ran, the other four fifths go straight into the
    // balance, so the reward is neither lost nor paid on top of a second collection.
    const int offered = multiply_offer_;
    multiply_offer_ = 0;
    if (Score_Manager::Score_to_Add > 0) {
        coins->add_score_To_Add(kMultiplier);
        multiply_paid_ = true;
        return;
    }
    if (offered > 0) coins->add_score_reward((kMultiplier - 1) * offered);
}

// Greyed out means it: the control cannot be pressed while it would show nothing.
void Ads_Controller::refresh_reward_controls() {
    const bool loaded = reward_is_loaded();
    for (const engine::Ref<engine::Button>& control : reward_controls)
        if (control) control->set_interactable(loaded);
}

// ---- controls ----

void Ads_Controller::Show_InterstitialdAD() {
    if (interstitial_is_loaded()) interstitial->show();
}

void Ads_Controller::Replay_After_Interstitial() {
    // A second press while the advert is awaited does not wait any longer.
    if (!replay_after_interstitial_ && interstitial_is_loaded()) {
        interstitial->show();
        replay_after_interstitial_ = true;
        return;
    }
    replay_after_interstitial_ = false;
    if (Match_Port* match = Match_Port::current()) match->replay();
}

void Ads_Controller::Destroy_interstitialAd() {
    if (interstitial_subscribed_) interstitial_subscribed_->store(false);
    interstitial_subscribed_.reset();
    if (interstitial) interstitial->destroy();
    interstitial.reset();
}

void Ads_Controller::Show_Reward(int x) {
    type_Reward = x;
    if (!reward_is_loaded()) return;
    if (x == 3) multiply_offer_ = Score_Manager::Score_to_Add;
    // Kept until it is closed: a reward earned replaces rewardedAd at once, and the network
    // says nothing more of an advert nobody holds, not even that it was closed.
    rewarded_on_show_ = rewardedAd;
    rewardedAd->show();
}

// After a closed rewarded advert that multiplied the won coins, the win screen leads on: the
// continue controls stand where the offer stood. An advert closed before it paid leaves the offer
// up, to be tried again once the next advert has loaded, with "No thanks" under it for a player who
// would rather go on. When the offer was already declined or the coins collected, the screen has
// moved on and nothing comes back: a second collection would start the next match twice.
void Ads_Controller::No_Player_Reward() {
    const bool multiplied = std::exchange(multiply_paid_, false);
    const Match_Port* match = Match_Port::current();
    if (!match || !match->showing(Match_Port::Screen::win)) return;
    Score_Manager* coins = Score_Manager::instance;
    if (!coins || !multiplied) return;
    if (engine::SceneObject* offer = coins->Ad_X_Ui.empty() ? nullptr : coins->Ad_X_Ui[0].get())
        offer->set_active(false);
    for (size_t i = 0; i < 2 && i < coins->Continue_Ad.size(); ++i)
        if (coins->Continue_Ad[i]) coins->Continue_Ad[i]->set_active(true);
}

// Nothing shows it again this run.
void Ads_Controller::Hide_Banner() {
    banner_hidden_ = true;
    if (bannerView) bannerView->hide();
}

// ---- questions ----

bool Ads_Controller::reward_is_loaded() const {
    return rewardedAd && rewardedAd->is_loaded();
}

bool Ads_Controller::interstitial_is_loaded() const {
    return interstitial && interstitial->is_loaded();
}

bool Ads_Controller::consent_panel_shown() const {
    return gdprGameObject && gdprGameObject->active_in_hierarchy();
}
