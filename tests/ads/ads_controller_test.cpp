// The ads controller in the real game scene: the consent question, honest requests, rewards paid once,
// greyed-out controls, the interstitial before a replay, failed loads and shows asked for again, and
// events from the network's own thread.
//
// Sections: consent · rewards · controls · the interstitial · asking again · threads
#include <filesystem>

#include "ads_game.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_ShopUi_State.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

using engine::sdk::AdFormat;

namespace adstest {
namespace {

// The type number is appended straight to this text, so the four trailing spaces belong to the
// match: type 3 is looked for as "reward type    3".
constexpr const char* kRewardLine = "reward type    ";
constexpr const char* kClaimWaiting = "waiting For reward ads to be loaded thank you";

// ---- consent ----

struct ConsentCase {
    const char* name;
    // Empty means no file at all, which is not the same as a stored 0: only the empty case brings
    // up the panel.
    std::optional<int> stored; // the consent file before the start
    // The rows with a stored value hold -1 here, and it is never pressed.
    int answer;                // pressed on the panel when nothing is stored
    int stored_after;
    // The value expected in the single extra of every request: "1" after a refusal, "0" after
    // consent.
    const char* npa;
    bool mediation;
};

// Only a stored 1 counts as consent. The last row shows that another number is treated like 0 for
// the requests and the mediation, yet is not rewritten in the file.
const ConsentCase kConsent[] = {
    {"first start, refused", std::nullopt, 0, 0, "1", false},
    {"first start, consented", std::nullopt, 1, 1, "0", true},
    {"stored refusal", 0, -1, 0, "1", false},
    {"stored consent", 1, -1, 1, "0", true},
    {"stored 7: a refusal, file kept", 7, -1, 7, "1", false},
};

using Consent = AdsGame;

// Every row is a full start of the game in the same data folder, so the rows depend on the file
// being cleared or overwritten first. The start after the loop relies on the opposite: it uses the
// file the last row left.
TEST_F(Consent, AskedOnceAndEveryRequestCarriesTheChoice) {
    for (const ConsentCase& c : kConsent) {
        SCOPED_TRACE(c.name);
        // Without this the answer of the previous row would still be stored and the panel would
        // not open. In the first row there is no file yet, and the removal simply returns false.
        std::filesystem::remove(engine::data_folder::path() + "/gdpr.dt");
        if (c.stored) store_consent(*c.stored);
        start();
        EXPECT_EQ(active("Consent_Panel"), !c.stored);
        if (!c.stored) {
            run_for(5.0f);
            EXPECT_TRUE(network->requests().empty()) << "nothing is asked before the choice";
            EXPECT_FALSE(network->initialized_app_id());
            // The press is followed by one second of frames, which is when the three adverts are
            // requested and loaded. Rows with a stored choice have only the half second inside
            // start() for that.
            answer(c.answer);
            EXPECT_FALSE(active("Consent_Panel"));
        }
        EXPECT_EQ(stored_consent(), c.stored_after);
        EXPECT_EQ(network->mediation_consent(), c.mediation);
        EXPECT_EQ(network->initialized_app_id(), "tossball-test-app~0000000001");
        const auto requests = network->requests();
        // This has to stop the test on a mismatch, because the loop below indexes the three
        // entries of the expected order by request number.
        ASSERT_EQ(requests.size(), 3u);
        const AdFormat order[] = {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded};
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].format, order[i]);
            // The whole map is compared, so an additional key fails the test just as a wrong value
            // does.
            const engine::sdk::AdRequest::Extras npa_only{{"npa", c.npa}};
            EXPECT_EQ(requests[i].extras, npa_only) << "exactly one extra";
        }
        EXPECT_TRUE(ads().banner_shown());
        EXPECT_TRUE(ads().reward_is_loaded());
    }
    // The next start in the same folder asks nothing and requests at once.
    start();
    // The file still holds 7 from the last row. Being stored is enough to skip the question, even
    // though the number is not a consent.
    EXPECT_FALSE(active("Consent_Panel"));
    EXPECT_EQ(network->requests().size(), 3u);
}

// The panel takes the presses on it; the menu under it goes on.
TEST_F(Consent, ThePanelCoversTheScreenAndTheGameGoesOnUnderIt) {
    start();
    run_for(2.0f);
    EXPECT_TRUE(active("Consent_Panel"));
    EXPECT_EQ(GameManager::Current_State, static_cast<Game_Base_State*>(GameManager::MainMenu_Game_State));
    const auto panel = object("Consent_Panel").get_component<engine::RectTransform>()->screen_rect();
    const auto start_button = object("ButtonStart").get_component<engine::RectTransform>()->screen_rect();
    ASSERT_TRUE(panel && start_button);
    // The centre of the button lies inside both rectangles, so the hit test that follows really
    // has to choose between the panel and the button.
    EXPECT_TRUE(panel->contains(start_button->center()));
    const engine::UiHit hit = engine::hit_test(*world, start_button->center());
    ASSERT_NE(hit.target, nullptr);
    EXPECT_EQ(&hit.target->object(), &object("Consent_Panel")) << "a press there lands on the panel";
}

// ---- rewards ----

using Rewards = AdsGame;

// Follows one offer of 20 through the whole path: press, advert, earning, close, collect. The
// multiplied amount is 20 × 5 = 100, held first in Score_to_Add and moved to the balance only by
// the collect button.
TEST_F(Rewards, MultiplyOnTheWinScreenPaysFiveTimesAndTheScreenLeadsOn) {
    start();
    answer(0);
    win_offering(20);
    engine::Button& multiply = button("Button_Multiply");
    ASSERT_TRUE(multiply.usable());
    EXPECT_TRUE(multiply.click());
    // step() waits for the network's events after each frame, so an event raised during one frame
    // can be handled no earlier than the next. Hence at least two frames after each action.
    step(2);
    ASSERT_TRUE(network->showing());
    ASSERT_TRUE(network->earn());
    step(2);
    // Checked before the close: the earning alone raises the amount, and the close only leads the
    // screen on.
    EXPECT_EQ(Score_Manager::Score_to_Add, 100);
    EXPECT_EQ(log->count(std::string(kRewardLine) + "3"), 1);
    EXPECT_FALSE(active("Button_Multiply"));
    ASSERT_TRUE(network->close());
    step(3);
    EXPECT_TRUE(active("Button_Collect")) << "at the close, while the coins still count up";
    EXPECT_TRUE(active("Button_Win_Home"));
    // The first of the three requests came from answering the consent question.
    EXPECT_EQ(requests_of(AdFormat::rewarded), 3) << "one after the earning, one after the close";
    run_for(1.5f);

    button("Button_Collect").click();
    run_for(0.2f);
    EXPECT_EQ(Score_Manager::Actual_Score, 100);
    EXPECT_EQ(stored_coins(), 100);
}

// The balance is compared with its value before the press, and in three places that must agree:
// the running score, the stored file and the text on screen.
TEST_F(Rewards, ShopRewardPays600OnceAndTheShopStaysAsItWas) {
    start();
    answer(1);
    run_for(1.0f);
    Ui_Manager::instance->Shop_MainMenu_UI(1);
    run_for(1.0f);
    ASSERT_TRUE(active("Button_Reward_1"));
    ASSERT_TRUE(active("Button_Reward_2"));
    const int before = Score_Manager::Actual_Score;
    EXPECT_TRUE(button("Button_Reward_2").click());
    step(2);
    // Earning and close are raised with no frame between them, so both are waiting when the next
    // frame runs. The reward must still be paid, and only once.
    ASSERT_TRUE(network->earn());
    ASSERT_TRUE(network->close());
    run_for(1.5f);
    EXPECT_EQ(Score_Manager::Actual_Score, before + 600);
    EXPECT_EQ(stored_coins(), before + 600);
    EXPECT_EQ(object("Coins_Count_Text").get_component<engine::Text>()->text, std::to_string(before + 600));
    EXPECT_EQ(log->count(std::string(kRewardLine) + "2"), 1);
    EXPECT_EQ(GameManager::Current_State, static_cast<Game_Base_State*>(GameManager::ShopUi_Game_State));
    EXPECT_FALSE(active("Button_Collect")) << "nothing of the win screen comes up in the shop";
}

// Closed before it paid: nothing is paid, and the offer stays up (greyed until the next advert has
// loaded) with "No thanks" under it. Tried again, it pays, and the screen leads on.
TEST_F(Rewards, AMultiplyAdvertClosedEarlyPaysNothingAndStaysOfferedUntilItPays) {
    start();
    answer(0);
    win_offering(20);
    engine::Button& multiply = button("Button_Multiply");
    multiply.click();
    step(2);
    ASSERT_TRUE(network->close());
    step(3);
    EXPECT_EQ(Score_Manager::Score_to_Add, 20);
    EXPECT_TRUE(active("Button_Multiply")) << "the offer stays";
    EXPECT_TRUE(active("Button_No_Thanks"));
    EXPECT_FALSE(active("Button_Collect"));
    EXPECT_FALSE(multiply.interactable()) << "until the next advert has loaded";
    run_for(1.0f);
    ASSERT_TRUE(multiply.usable());
    multiply.click();
    step(2);
    ASSERT_TRUE(network->earn());
    ASSERT_TRUE(network->close());
    step(3);
    EXPECT_EQ(Score_Manager::Score_to_Add, 100);
    EXPECT_FALSE(active("Button_Multiply"));
    EXPECT_TRUE(active("Button_Collect"));
    EXPECT_TRUE(active("Button_Win_Home"));
}

// Closing early, asking with nothing loaded, and a type that pays nothing.
TEST_F(Rewards, OnlyAnEarnedAdvertOfAKnownTypePays) {
    // answer() runs only the first second of this four second load, so the first Show_Reward finds
    // nothing to show. The four seconds run later carry it past the end of the load.
    start({.load_delay = 4.0f});
    answer(0);
    ads().Show_Reward(1);
    EXPECT_EQ(ads().type_Reward, 1) << "the type is kept with nothing loaded";
    step(2);
    EXPECT_FALSE(network->showing());
    run_for(4.0f);
    ASSERT_TRUE(ads().reward_is_loaded());

    ads().Show_Reward(1);
    step(2);
    ASSERT_TRUE(network->close());
    run_for(0.5f);
    EXPECT_EQ(Score_Manager::Actual_Score, 0) << "closed before the end pays nothing";
    EXPECT_EQ(requests_of(AdFormat::rewarded), 2) << "and asks for the next one";
    // The advert asked for after the close needs its own four seconds before the next one can be
    // shown.
    run_for(4.0f);

    ads().Show_Reward(9);
    step(2);
    ASSERT_TRUE(network->earn());
    step(2);
    EXPECT_EQ(Score_Manager::Actual_Score, 0);
    EXPECT_EQ(log->count(std::string(kRewardLine) + "9"), 1) << "logged and reloaded all the same";
    // One request from the answer, one after the early close and one after this earning. The last
    // advert has not been closed here, so no fourth request is due.
    EXPECT_EQ(requests_of(AdFormat::rewarded), 3);
}

// Coins paid while another count runs are paid once: the balance display ends on the balance,
// and a multiply earned after the won coins were collected pays the rest into the balance.
TEST_F(Rewards, ARewardDuringACountIsPaidOnce) {
    start();
    answer(0);
    win_offering(100);
    button("Button_Multiply").click();
    step(2);
    // Collected under the advert (a script can press what a finger cannot).
    button("Button_No_Thanks").click();
    button("Button_Collect").click();
    step(5);
    // The 100 coins collected above are already paid, so the earning has 100 × 5 − 100 = 400 left
    // to add. Paying the full multiple on top would end on 600 instead of 500.
    ASSERT_TRUE(network->earn());
    step(2);
    ASSERT_TRUE(network->close());
    run_for(2.0f);
    // Read before the file: loading the balance writes the display.
    EXPECT_EQ(object("Coins_Count_Text").get_component<engine::Text>()->text, "500")
        << "the older, longer count gave way";
    EXPECT_EQ(Score_Manager::Actual_Score, 500);
    EXPECT_EQ(stored_coins(), 500);
    // Nothing may stay in the pending amount, or a later collect could pay it a second time.
    EXPECT_EQ(Score_Manager::Score_to_Add, 0);
}

// An advert's coins are paid and saved when earned, so a game stopped under the advert keeps them,
// but the display counts them in only once the advert has closed, as collected coins are.
TEST_F(Rewards, CoinsAreSavedWhenEarnedAndCountedInAfterTheClose) {
    struct Case {
        const char* what;
        const char* display;
        int shown_before;
        int shown_after;
    };
    for (const Case c : {Case{"the shop's reward", "Coins_Count_Text", 0, 600},
                         Case{"the multiplied won coins", "Coins_ToAdd_Text", 20, 100}}) {
        SCOPED_TRACE(c.what);
        start();
        answer(0);
        const bool shop = c.shown_after == 600;
        if (shop) {
            Ui_Manager::instance->Shop_MainMenu_UI(1);
            run_for(1.0f);
            ASSERT_TRUE(button("Button_Reward_1").click());
        } else {
            win_offering(20);
            ASSERT_TRUE(button("Button_Multiply").click());
        }
        step(2);
        ASSERT_TRUE(network->showing());
        const std::string& shown = object(c.display).get_component<engine::Text>()->text;
        ASSERT_TRUE(network->earn());
        run_for(1.5f);
        EXPECT_EQ(shop ? Score_Manager::Actual_Score : Score_Manager::Score_to_Add, c.shown_after);
        if (shop) {
            EXPECT_EQ(stored_coins(), 600) << "saved while the advert still shows";
        }
        EXPECT_EQ(shown, std::to_string(c.shown_before)) << "nothing counted under the advert";

        ASSERT_TRUE(network->close());
        step(4);
        const int midway = std::stoi(shown);
        EXPECT_GT(midway, c.shown_before) << "counting after the close";
        EXPECT_LT(midway, c.shown_after);
        run_for(1.5f);
        EXPECT_EQ(shown, std::to_string(c.shown_after));
        if (shop) {
            EXPECT_EQ(stored_coins(), 600);
        } else {
            EXPECT_TRUE(active("Button_Collect"));
        }
    }
}

// ---- controls ----

using Controls = AdsGame;

// Separates being shown from being usable: with no advert the multiply button stays active but is
// not interactable, while the button that declines the offer keeps working.
TEST_F(Controls, AdvertControlsCannotBePressedWhileNothingIsLoaded) {
    start({.fill_rate = 0.0f});
    answer(0);
    win_offering(20);
    EXPECT_TRUE(active("Button_Multiply")) << "shown as the win screen has it";
    EXPECT_FALSE(button("Button_Multiply").interactable()) << "and greyed out";
    EXPECT_TRUE(button("Button_No_Thanks").click()) << "the way on stays open offline";
    EXPECT_TRUE(active("Button_Collect"));

    // The default settings replace the zero fill rate on the running network, and a new request
    // follows. The buttons must come back without a restart.
    network->set_settings({});
    ads().CreateAndLoadRewardedAd();
    run_for(1.0f);
    EXPECT_TRUE(button("Button_Claim").interactable());
    EXPECT_TRUE(button("Button_Reward_1").interactable());
}

// Counted from the answer, the panel is shown again at about 3 s and looks at 3, 6 and 9 s. The
// advert arrives at 7 s, so the first two looks log the waiting line and the third one finds it.
TEST_F(Controls, TheClaimPanelWaitsForAnAdvertEveryThreeSeconds) {
    start({.load_delay = 7.0f});
    answer(1);
    log->clear();
    run_for(2.0f); // the menu is up, the claim panel with it
    // Shown afresh: hidden at once, then a look every 3 s until the advert has loaded.
    object("Claim_Panel").set_active(false);
    // Taken after the panel is hidden, so looks made since the menu came up do not disturb the
    // count.
    const int before = log->count(kClaimWaiting);
    object("Claim_Panel").set_active(true);
    // No frame has run since the panel was activated: the first look happens within the activation
    // itself.
    EXPECT_EQ(log->count(kClaimWaiting), before + 1);
    EXPECT_FALSE(active("Button_Claim"));
    run_for(3.2f);
    EXPECT_EQ(log->count(kClaimWaiting), before + 2);
    EXPECT_FALSE(active("Button_Claim"));
    run_for(3.3f);
    EXPECT_TRUE(active("Button_Claim"));
    // Six seconds would hold two more looks if the repetition had not stopped.
    run_for(6.0f);
    EXPECT_EQ(log->count(kClaimWaiting), before + 2) << "no more waiting once it is found";

    button("Button_Claim").click();
    step(2);
    ASSERT_TRUE(network->earn());
    step(2);
    EXPECT_EQ(Score_Manager::Actual_Score, 600);
}

// The banner's strip at the bottom of a 9:16 phone is free of every control of every screen.
TEST_F(Controls, NoControlSitsUnderTheBanner) {
    start();
    answer(0);
    const engine::Screen& screen = world->screen();
    const auto banners = network->banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].position, engine::sdk::AdPosition::bottom);
    // As the window draws it: density-independent pixels, a phone about 360 of them wide.
    const float dp = static_cast<float>(screen.width) / 360.0f;
    const engine::UiRect strip{{(screen.width - banners[0].size.width * dp) * 0.5f, 0.0f},
                               {banners[0].size.width * dp, banners[0].size.height * dp}};
    int checked = 0;
    for (engine::Selectable* control : world->scene().find_objects_of_type<engine::Selectable>(true)) {
        const auto* rect = control->get_component<engine::RectTransform>();
        if (!rect) continue;
        // Where it stands with its screen at rest, slid in or not.
        engine::SceneObject* screen_panel = &control->object();
        // Climbs to the object directly under the canvas, or to the root if there is no canvas
        // above. That object is the one moved to its resting place.
        while (screen_panel->parent() && !screen_panel->parent()->get_component<engine::Canvas>())
            screen_panel = screen_panel->parent();
        // The position is put back right after measuring, before any check can leave the test and
        // before the next control on the same panel is measured.
        const engine::Vec3 was = screen_panel->transform().local_position();
        screen_panel->transform().set_local_position({0.0f, 0.0f, 0.0f});
        const auto units = rect->canvas_rect();
        screen_panel->transform().set_local_position(was);
        ASSERT_TRUE(units);
        const auto* canvas = rect->canvas();
        const engine::UiRect box = canvas->to_screen(*units).value();
        SCOPED_TRACE(control->object().name());
        // The strip starts at the bottom edge, so only its top and its two sides need comparing.
        // Boxes that merely touch it do not count as overlapping.
        const bool overlaps =
            box.min.y < strip.max().y && box.min.x < strip.max().x && box.max().x > strip.min.x;
        EXPECT_FALSE(overlaps) << "bottom at " << box.min.y << " px, the banner reaches " << strip.max().y;
        ++checked;
    }
    // Keeps the test from passing because the search found few controls or none.
    EXPECT_GT(checked, 15);
}

// ---- the interstitial ----

using Interstitial = AdsGame;

// The refusal is stored before the start, so no panel covers the buttons and the interstitial is
// requested at once.
TEST_F(Interstitial, ReplayShowsItFirstAndTheNextMatchStartsWhenItIsClosed) {
    store_consent(0);
    start();
    run_for(1.0f);
    GameManager::transition_To_State(GameManager::Lose_Game_State);
    run_for(1.0f);
    ASSERT_TRUE(ads().interstitial_is_loaded());
    EXPECT_TRUE(button("Button_Replay").click());
    // Long enough that a match started alongside the advert would show as a change of state.
    run_for(3.0f);
    ASSERT_TRUE(network->showing());
    EXPECT_EQ(network->showing()->format, AdFormat::interstitial);
    EXPECT_EQ(GameManager::Current_State, static_cast<Game_Base_State*>(GameManager::Lose_Game_State))
        << "no match runs under the advert";
    ASSERT_TRUE(network->close());
    run_for(3.0f);
    EXPECT_NE(GameManager::Current_State, static_cast<Game_Base_State*>(GameManager::Lose_Game_State));
    EXPECT_EQ(requests_of(AdFormat::interstitial), 2) << "destroyed and asked again";
    EXPECT_TRUE(log->contains("HandleAdClosed event received interstitial"));
    EXPECT_TRUE(ads().interstitial_is_loaded());
}

// ---- asking again ----

struct RetryCase {
    const char* what;
    AdFormat format;
    bool (*ready)(Ads_Controller&);
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.what;
}

class AskingAgain : public AdsGame, public ::testing::WithParamInterface<RetryCase> {};

// A load that finds no advert is asked for again 4 s later, then 8, 16, 32, never more than 60 s
// apart, so a network that comes back brings the banner, the interstitial and the rewards back; a
// load that succeeds starts the count again.
TEST_P(AskingAgain, AFailedLoadIsAskedForAgainLaterEachTime) {
    const RetryCase& c = GetParam();
    start();
    network->fail_next_loads(c.format, 4);
    button("Button_Consent_No").click();
    ASSERT_TRUE(run_until([&] { return requests_of(c.format) > 0; }));
    std::vector<double> asked_at{world->time().time};
    const float expected_waits[] = {4.0f, 8.0f, 16.0f, 32.0f};
    for (float wait : expected_waits) {
        const int before = requests_of(c.format);
        ASSERT_TRUE(run_until([&] { return requests_of(c.format) > before; }, 40 * 60)) << "asked again";
        asked_at.push_back(world->time().time);
        // The load takes 0.5 s to fail; the tick hears it a frame later.
        EXPECT_NEAR(asked_at.back() - asked_at[asked_at.size() - 2], wait + 0.5, 0.05);
    }
    EXPECT_FLOAT_EQ(ads().retry_delay(c.format), Ads_Controller::kLongestRetry)
        << "64 s is more than a minute";
    EXPECT_TRUE(log->contains(std::string("adverts: the ") + engine::sdk::to_string(c.format) +
                              " advert is asked for again in 32 s"));
    run_for(1.0f);
    EXPECT_TRUE(c.ready(ads()));
    EXPECT_FLOAT_EQ(ads().retry_delay(c.format), Ads_Controller::kFirstRetry);
    const int loaded_with = requests_of(c.format);
    run_for(70.0f);
    EXPECT_EQ(requests_of(c.format), loaded_with) << "nothing more is asked for once it is there";
}

INSTANTIATE_TEST_SUITE_P(Formats, AskingAgain,
                         ::testing::Values(RetryCase{"banner", AdFormat::banner,
                                                     [](Ads_Controller& a) { return a.banner_shown(); }},
                                           RetryCase{
                                               "interstitial", AdFormat::interstitial,
                                               [](Ads_Controller& a) { return a.interstitial_is_loaded(); }},
                                           RetryCase{"rewarded", AdFormat::rewarded,
                                                     [](Ads_Controller& a) { return a.reward_is_loaded(); }}),
                         [](const auto& test) { return std::string(test.param.what); });

// After the first reward the next advert hears its failures too: a no-fill then takes the rewards
// away only until the next load.
TEST_F(Controls, ARewardedAdvertThatFailsAfterAnEarlierRewardComesBack) {
    start();
    answer(0);
    network->fail_next_loads(AdFormat::rewarded, 1);
    ads().Show_Reward(1);
    step(2);
    ASSERT_TRUE(network->earn());
    ASSERT_TRUE(network->close());
    run_for(1.0f);
    EXPECT_FALSE(button("Button_Reward_1").interactable()) << "the next advert found none";
    run_for(5.0f);
    EXPECT_TRUE(ads().reward_is_loaded());
    EXPECT_TRUE(button("Button_Reward_1").interactable());
}

// A rewarded advert that could not be shown is used up: the next one is asked for at once and the
// control that asked comes back once it has loaded. An interstitial that could not be shown lets
// the replay that waited for it go ahead.
TEST_F(Controls, AFailedShowAsksForTheNextAdvertAtOnce) {
    start();
    answer(0);
    const int rewarded_before = requests_of(AdFormat::rewarded);
    network->fail_next_show(AdFormat::rewarded);
    ads().Show_Reward(1);
    step(3);
    EXPECT_FALSE(network->showing());
    EXPECT_EQ(requests_of(AdFormat::rewarded), rewarded_before + 1);
    EXPECT_TRUE(log->contains("HandleRewardedAdFailedToShow event received with message: "));
    run_for(1.0f);
    EXPECT_TRUE(button("Button_Reward_1").interactable());
    EXPECT_EQ(Score_Manager::Actual_Score, 0) << "nothing was watched, nothing is paid";

    GameManager::transition_To_State(GameManager::Lose_Game_State);
    run_for(1.0f);
    ASSERT_TRUE(ads().interstitial_is_loaded());
    network->fail_next_show(AdFormat::interstitial);
    const int interstitials_before = requests_of(AdFormat::interstitial);
    ASSERT_TRUE(button("Button_Replay").click());
    run_for(2.0f);
    EXPECT_FALSE(network->showing());
    EXPECT_NE(GameManager::Current_State, static_cast<Game_Base_State*>(GameManager::Lose_Game_State))
        << "the replay goes ahead without the advert";
    EXPECT_EQ(requests_of(AdFormat::interstitial), interstitials_before + 1);
    EXPECT_TRUE(ads().interstitial_is_loaded());
}

// ---- threads ----

// The network raises every event on its own thread, alongside the frames; the tick turns them
// into coins on the main thread, once each. Run under ThreadSanitizer once (see the ads note).
TEST_F(Rewards, EventsFromTheNetworksThreadArePaidInTheTick) {
    start({.events_on_other_thread = true});
    answer(0);
    // Set only after the consent step, so the start still runs in lockstep with the network. From
    // here on, events may land at any point of a frame, and the test has to poll with run_until
    // instead of counting frames.
    wait_for_events = false;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(run_until([&] { return ads().reward_is_loaded(); }));
        ads().Show_Reward(1);
        ASSERT_TRUE(run_until([&] { return network->showing().has_value(); }));
        ASSERT_TRUE(network->earn());
        ASSERT_TRUE(network->close());
        // The balance must equal the exact sum for the round. A double payment in the first round
        // would give 1200, and the wait for 600 would run out.
        EXPECT_TRUE(run_until([&] { return Score_Manager::Actual_Score == 600 * round; }));
    }
    // Extra frames give a late second payment time to show up before the final total of 3 × 600 is
    // checked.
    run_for(0.5f);
    EXPECT_EQ(Score_Manager::Actual_Score, 1800) << "each earning paid once";
    EXPECT_EQ(stored_coins(), 1800);

    GameManager::transition_To_State(GameManager::Lose_Game_State);
    // The loaded advert and the usable button come about independently, so both are awaited before
    // the press.
    ASSERT_TRUE(
        run_until([&] { return ads().interstitial_is_loaded() && button("Button_Replay").usable(); }));
    button("Button_Replay").click();
    ASSERT_TRUE(run_until([&] { return network->showing().has_value(); }));
    ASSERT_TRUE(network->close());
    EXPECT_TRUE(run_until([&] { return requests_of(AdFormat::interstitial) == 2; }));
    EXPECT_TRUE(run_until([&] {
        return GameManager::Current_State != static_cast<Game_Base_State*>(GameManager::Lose_Game_State);
    }));
}

} // namespace
} // namespace adstest
