// The claim panel: hides its button, then shows it once the ads controller has a rewarded advert.
#include "ads/Claim_reward.h"

#include "ads/Ads_Controller.h"
#include "platform/core/log.h"

// The panel's routines stop when it hides, so each showing waits afresh.
void Claim_reward::on_enable() {
    start_routine(waitFor_Reward_Loaded());
}

engine::Routine Claim_reward::waitFor_Reward_Loaded() {
    if (Claim_Reward) Claim_Reward->set_active(false);
    while (!(Ads_Controller::instance && Ads_Controller::instance->reward_is_loaded())) {
        engine::log::info("waiting For reward ads to be loaded thank you");
        co_await WaitForSec;
    }
    if (Claim_Reward) Claim_Reward->set_active(true);
}
