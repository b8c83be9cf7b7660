// The claim panel: its button shows only once a rewarded advert is ready.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

// Sits on the panel. Every time the panel shows, the claim button hides until the ads controller
// has a rewarded advert loaded, looking again every 3 s.
class Claim_reward : public engine::Component {
public:
    // ---- configured ----
    engine::Ref<engine::SceneObject> Claim_Reward; // the claim button

    engine::WaitForSeconds WaitForSec{3.0f};

    engine::Routine waitFor_Reward_Loaded();

protected:
    void on_enable() override;
};
