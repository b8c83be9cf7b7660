// SDK stand-ins: every advert format through loads, failures, shows and rewards, on the main
// thread and from the network's own thread; analytics lines; social.
//
// Sections: AdsTest (a fixture whose handlers record what a game would hear), one test per
// format, failures (table), fill rate, the other-thread mode and shutdown; AnalyticsTest; SocialTest.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/sdk/ad_network_ticker.h"
#include "platform/sdk/file_analytics.h"
#include "platform/sdk/local_social.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/world.h"
#include "support/temp_dir.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Plays the game's part against a local advert network, an analytics sink and a social service,
// and checks what handlers heard and what was recorded. For adverts, use() installs a fresh
// network, the maker functions create an advert and route its events into Heard, run() steps the
// world so that load times and countdowns pass, and take() empties the record between phases. The
// order matters: an advert belongs to the network installed when it was made, so use() comes
// first. The analytics tests read back the file the sink wrote in a temporary data folder.
constexpr float kFrame = 1.0f / 60.0f;

// What a game's handlers saw, guarded because they may run on the network's thread.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> events;
    // Runs parallel to events: entry i is the thread on which event i was heard. Both vectors
    // change under the same lock, which keeps them in step.
    std::vector<std::thread::id> threads;
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns the events and leaves both vectors empty under one lock, so an event arriving from
    // another thread lands either in this batch or in the next and is not lost between reading and
    // clearing.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        threads.clear();
        return std::exchange(events, {});
    }
};

struct AdsTest : ::testing::Test {
    World world;
    // Keeps the concrete type, because the tests need calls such as click, earn, close and
    // requests. The adverts themselves are created through ad_network(), as a game would do it.
    std::shared_ptr<TestAdNetwork> network;
    Heard heard;

    void SetUp() override {
        // Asks for the ticker before any frame runs. The tests never advance the network
        // themselves; they step the world.
        world.service<AdNetworkTicker>();
        use({});
    }
    // The current network is global, so it is cleared here to keep one test's network out of the
    // next.
    void TearDown() override { set_ad_network(nullptr); }

    // Replaces the current network, and with it the recorded requests and the pending failures.
    // Adverts made before this call belong to the old network.
    void use(AdNetworkSettings settings) {
        network = std::make_shared<TestAdNetwork>(std::move(settings));
        set_ad_network(network);
    }
    void run(float seconds) {
        // Rounded, not truncated, because a quotient such as 0.6 s over a sixtieth may fall just
        // under 36 and lose a frame. So 0.6 s is 36 frames, and run(kFrame) is exactly one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world.step(kFrame);
        // Events may be delivered on another thread. Waiting here means that what the steps caused
        // has been heard before the test looks.
        network->wait_for_events();
    }
    static AdRequest npa(const char* v) { return AdRequest().add_extra("npa", v); }

    // Each handler captures the fixture and is added under its address as the key. The adverts are
    // held by locals of the test body, which end before the fixture and its record do.
    std::shared_ptr<BannerView> banner() {
        auto b = ad_network()->create_banner("banner-unit", AdSize::banner(), AdPosition::bottom);
        b->on_loaded.add(this, [this] { heard.add("loaded"); });
        b->on_failed_to_load.add(this, [this](std::string m) { heard.add("failed: " + m); });
        b->on_opening.add(this, [this] { heard.add("opening"); });
        b->on_closed.add(this, [this] { heard.add("closed"); });
        b->on_leaving_application.add(this, [this] { heard.add("leaving"); });
        return b;
    }
    std::shared_ptr<InterstitialAd> interstitial() {
        auto a = ad_network()->create_interstitial("interstitial-unit");
        a->on_loaded.add(this, [this] { heard.add("loaded"); });
        a->on_failed_to_load.add(this, [this](std::string m) { heard.add("failed: " + m); });
        a->on_opening.add(this, [this] { heard.add("opening"); });
        a->on_failed_to_show.add(this, [this](std::string m) { heard.add("failed to show: " + m); });
        a->on_closed.add(this, [this] { heard.add("closed"); });
        a->on_leaving_application.add(this, [this] { heard.add("leaving"); });
        return a;
    }
    std::shared_ptr<RewardedAd> rewarded() {
        auto a = ad_network()->create_rewarded("rewarded-unit");
        a->on_loaded.add(this, [this] { heard.add("loaded"); });
        a->on_failed_to_load.add(this, [this](std::string m) { heard.add("failed: " + m); });
        a->on_opening.add(this, [this] { heard.add("opening"); });
        a->on_failed_to_show.add(this, [this](std::string m) { heard.add("failed to show: " + m); });
        // The amount is cut to a whole number so that the text stays short and exact, as in
        // "earned coins 1".
        a->on_earned_reward.add(this, [this](Reward r) {
            heard.add("earned " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        a->on_closed.add(this, [this] { heard.add("closed"); });
        return a;
    }
};

using Events = std::vector<std::string>;

TEST_F(AdsTest, InitialisationConsentAndEveryRequestAreRecorded) {
    // Empty until the completion callback runs, which lets the test tell "not called yet" from
    // "called with ready false".
    std::optional<InitializationStatus> status;
    ad_network()->set_mediation_consent(false);
    ad_network()->initialize("app-id", [&](InitializationStatus s) { status = s; });
    auto b = banner();
    b->load(npa("1"));
    auto i = interstitial();
    i->load(npa("1"));
    EXPECT_FALSE(status) << "the completion comes later, never inside initialize";
    world.step(kFrame);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ready);
    EXPECT_EQ(network->initialized_app_id(), "app-id");
    EXPECT_EQ(network->mediation_consent(), false);

    // Requests are recorded when load is called: both are here after one frame, long before either
    // advert could have finished loading.
    const auto requests = network->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].format, AdFormat::banner);
    EXPECT_EQ(requests[0].unit_id, "banner-unit");
    EXPECT_EQ(requests[1].format, AdFormat::interstitial);
    const AdRequest::Extras expected = {{"npa", "1"}};
    EXPECT_EQ(requests[1].extras, expected);
    // Adding a key a second time replaces its value, so the later "0" wins over "1".
    EXPECT_EQ(AdRequest().add_extra("npa", "1").add_extra("npa", "0").extra("npa"), "0");
}

TEST_F(AdsTest, BannerLoadsAfterTheDelayShowsAtTheBottomAndHides) {
    auto b = banner();
    b->load(npa("0"));
    // 24 frames, short of the 30 that make up the delay. The 12 frames after it bring the total to
    // 36, safely past it.
    run(0.4f);
    EXPECT_TRUE(heard.take().empty()) << "load delay 0.5 s";
    run(0.2f);
    EXPECT_EQ(heard.take(), Events{"loaded"});
    ASSERT_EQ(network->banners().size(), 1u);
    EXPECT_TRUE(network->banners()[0].visible);
    EXPECT_EQ(network->banners()[0].position, AdPosition::bottom);
    EXPECT_EQ(network->banners()[0].size.height, 50);

    // A click on a banner gives all three events by itself, including the closing one, with no
    // call to close().
    network->click();
    run(kFrame);
    EXPECT_EQ(heard.take(), (Events{"opening", "leaving", "closed"}));

    // Hiding keeps the banner in the network's list but not visible; destroying it takes it off
    // the list.
    b->hide();
    EXPECT_FALSE(network->banners()[0].visible);
    b->destroy();
    EXPECT_TRUE(network->banners().empty());
}

TEST_F(AdsTest, InterstitialIsUsedUpByShowingAndIsClosedByTheUser) {
    auto ad = interstitial();
    // An interstitial shown before it has loaded stays silent. A rewarded advert in the same
    // position reports a failed show, as the rewarded test checks.
    ad->show();
    EXPECT_FALSE(network->showing()) << "not loaded: nothing";
    ad->load(npa("1"));
    run(0.6f);
    ASSERT_TRUE(ad->is_loaded());
    EXPECT_EQ(heard.take(), Events{"loaded"});

    // Showing takes effect within the call: without a frame in between, the advert stops being
    // loaded and the network has it on show.
    ad->show();
    EXPECT_FALSE(ad->is_loaded());
    const auto shown = network->showing();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, AdFormat::interstitial);
    EXPECT_FALSE(shown->can_close());
    // 300 frames, the full 5 s countdown, after which the user may close the advert.
    run(5.0f);
    EXPECT_TRUE(network->showing()->can_close()) << "after the countdown";
    network->click();
    EXPECT_TRUE(network->close());
    EXPECT_FALSE(network->showing());
    // Nothing is on show any more, so a second close reports false and adds no second "closed" to
    // the events.
    EXPECT_FALSE(network->close());
    run(kFrame);
    EXPECT_EQ(heard.take(), (Events{"opening", "leaving", "closed"}));

    // Destroyed while its load is still under way. The 1 s run goes well past the 0.5 s delay, so
    // a load that survived would be heard.
    ad->load(npa("1"));
    ad->destroy();
    run(1.0f);
    EXPECT_TRUE(heard.take().empty()) << "a destroyed advert raises nothing";
    EXPECT_FALSE(ad->is_loaded());
}

TEST_F(AdsTest, RewardedPaysWhenWatchedOrAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
    auto ad = rewarded();
    ad->show();
    run(kFrame);
    EXPECT_EQ(heard.take(), Events{"failed to show: Ad is not ready to be shown."});

    ad->load(npa("1"));
    run(0.6f);
    ad->show();
    // The result tells whether an advert is on show, not whether it paid: the second call also
    // returns true, yet "earned" is heard once. With nothing on show, at the end of this test, it
    // returns false.
    EXPECT_TRUE(network->earn());
    EXPECT_TRUE(network->earn()) << "a second earn pays nothing more";
    network->close();
    run(kFrame);
    EXPECT_EQ(heard.take(), (Events{"loaded", "opening", "earned coins 1", "closed"}));

    ad->load(npa("1"));
    run(0.6f);
    ad->show();
    // Well short of the 5 s countdown, so closing now gives no reward.
    run(1.0f);
    network->close();
    run(kFrame);
    EXPECT_EQ(heard.take(), (Events{"loaded", "opening", "closed"})) << "closed before the countdown ran out";

    ad->load(npa("1"));
    run(0.6f);
    ad->show();
    // 306 frames, a little past the countdown. The reward comes from the time alone, without a
    // call to earn().
    run(5.1f);
    EXPECT_EQ(heard.take(), (Events{"loaded", "opening", "earned coins 1"}));
    network->close();
    EXPECT_FALSE(network->earn()) << "nothing on show";
}

TEST_F(AdsTest, FailuresFollowTheSettings) {
    struct Case {
        const char* what;
        AdNetworkSettings settings;
        AdFormat format;
        Events expected;
        // False by default, so a row names it only where an advert is expected to be on show at
        // the end.
        bool shown = false;
    };
    AdNetworkSettings no_fill;
    no_fill.fill_rate = 0.0f;
    AdNetworkSettings forced;
    forced.forced_load_failures[AdFormat::rewarded] = "Internal error";
    AdNetworkSettings show_fails;
    show_fails.forced_show_failure = "Ad expired";
    // The two full-screen formats are shown even when their load failed. A rewarded advert then
    // gives a second message, while an interstitial stays silent, which is why the row without
    // fill expects one event and the forced rewarded row two.
    const Case cases[] = {
        {"no fill, banner", no_fill, AdFormat::banner, {"failed: No fill."}},
        {"no fill, interstitial", no_fill, AdFormat::interstitial, {"failed: No fill."}},
        {"forced, rewarded",
         forced,
         AdFormat::rewarded,
         {"failed: Internal error", "failed to show: Ad is not ready to be shown."}},
        {"forced elsewhere, interstitial loads", forced, AdFormat::interstitial, {"loaded", "opening"}, true},
        {"show fails, rewarded", show_fails, AdFormat::rewarded, {"loaded", "failed to show: Ad expired"}},
        {"show fails, interstitial",
         show_fails,
         AdFormat::interstitial,
         {"loaded", "failed to show: Ad expired"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.settings);
        // Each case declares an advert of its own type, which would otherwise go out of scope with
        // the case. A pointer to void can own any of the three, and keeps the advert alive until
        // the checks below are done.
        std::shared_ptr<void> keep;
        switch (c.format) {
        case AdFormat::banner: {
            auto a = banner();
            a->load(npa("1"));
            keep = a;
            run(0.6f);
            break;
        }
        case AdFormat::interstitial: {
            auto a = interstitial();
            a->load(npa("1"));
            run(0.6f);
            a->show();
            keep = a;
            break;
        }
        case AdFormat::rewarded: {
            auto a = rewarded();
            a->load(npa("1"));
            run(0.6f);
            a->show();
            keep = a;
            break;
        }
        }
        // Gives the events of show() a frame to arrive before the record is read.
        run(kFrame);
        EXPECT_EQ(heard.take(), c.expected);
        EXPECT_EQ(network->showing().has_value(), c.shown);
    }
}

// What a script asks of the stand-in: the next loads of one format fail with no fill, and the
// next show fails; each request is used once and leaves the other formats alone.
TEST_F(AdsTest, FailuresAskedForAreUsedUpOneByOne) {
    auto r = rewarded();
    auto i = interstitial();
    // Two failures are asked for and three loads follow, so the third must succeed. The same
    // handle is used throughout: a failed load does not stop it from loading again.
    network->fail_next_loads(AdFormat::rewarded, 2);
    for (const char* expected : {"failed: No fill.", "failed: No fill.", "loaded"}) {
        r->load(npa("1"));
        run(0.6f);
        EXPECT_EQ(heard.take(), Events{expected});
    }
    i->load(npa("1"));
    run(0.6f);
    EXPECT_EQ(heard.take(), Events{"loaded"}) << "only the rewarded loads were asked to fail";

    network->fail_next_show(AdFormat::interstitial);
    i->show();
    run(kFrame);
    EXPECT_EQ(heard.take(), Events{"failed to show: The ad could not be shown."});
    EXPECT_FALSE(i->is_loaded()) << "a failed show uses the advert up";
    // Still loaded from the third round of the loop. It shows normally because the failure was
    // asked for on the interstitial format.
    r->show();
    run(kFrame);
    EXPECT_EQ(heard.take(), Events{"opening"});
    // The record is not emptied after this close, so its "closed" comes first in the last list,
    // ahead of the interstitial's own events.
    EXPECT_TRUE(network->close());
    i->load(npa("1"));
    run(0.6f);
    i->show();
    run(kFrame);
    EXPECT_EQ(heard.take(), (Events{"closed", "loaded", "opening"})) << "the next show goes ahead";
}

TEST_F(AdsTest, HalfTheFillRateFillsAboutHalfTheLoadsTheSameWayEveryRun) {
    auto fills = [&] {
        AdNetworkSettings s;
        s.fill_rate = 0.5f;
        // A new network for each call starts its draws from the same point, which is what makes
        // the second count equal the first.
        use(s);
        auto a = interstitial();
        int loaded = 0;
        for (int i = 0; i < 200; ++i) {
            a->load(npa("1"));
            // 30 frames, the length of the load delay, so each load is settled before the next one
            // begins.
            run(0.5f);
            loaded += a->is_loaded() ? 1 : 0;
        }
        heard.take();
        return loaded;
    };
    const int first = fills();
    // For 200 even draws the standard deviation is about 7, so 25 either way leaves more than
    // three deviations of room.
    EXPECT_NEAR(first, 100, 25);
    EXPECT_EQ(fills(), first);
}

// The game's way: handlers on the network's thread only set flags (and re-request on a close);
// the main loop consumes the flags in its frame.
TEST_F(AdsTest, EventsFromAnotherThreadArriveInOrderAndHandlersMayCallBackIn) {
    AdNetworkSettings s;
    s.events_on_other_thread = true;
    use(s);
    const std::thread::id main_thread = std::this_thread::get_id();
    // Set by handlers on the network's thread and read on the main one, hence atomic.
    std::atomic<bool> reward_loaded{false}, reward_finished{false}, player_closed{false};

    // Made directly and not through rewarded(), so the record checked at the end holds the
    // interstitials' events alone.
    auto reward = ad_network()->create_rewarded("rewarded-unit");
    reward->on_loaded.add(this, [&] { reward_loaded = true; });
    reward->on_earned_reward.add(this, [&](Reward) { reward_finished = true; });
    reward->on_closed.add(this, [&] { player_closed = true; });
    reward->load(npa("0"));

    std::shared_ptr<InterstitialAd> inter = interstitial();
    std::atomic<int> interstitials_created{1};
    // Guards inter itself, which the handler replaces on the network's thread while the main
    // thread also uses it.
    std::mutex inter_mutex;
    // closed: destroy and request a fresh one, right in the handler
    inter->on_closed.add(&inter_mutex, [&] {
        std::lock_guard lock(inter_mutex);
        inter->destroy();
        // The replacement gets the recording handlers but not this one, so the chain ends after
        // one renewal and the count stays at 2.
        inter = interstitial();
        inter->load(npa("0"));
        ++interstitials_created;
    });
    inter->load(npa("0"));

    run(0.6f);
    EXPECT_TRUE(reward_loaded);
    ASSERT_TRUE(reward->is_loaded());
    reward->show();
    network->earn();
    network->close();
    // The flags are set on the other thread, so they can be checked only once the events have been
    // delivered.
    network->wait_for_events();
    EXPECT_TRUE(reward_finished);
    EXPECT_TRUE(player_closed);

    {
        // The lock covers the use of inter and is released before the close below. The handler
        // takes the same lock, so waiting for events while holding it would never end.
        std::lock_guard lock(inter_mutex);
        ASSERT_TRUE(inter->is_loaded());
        inter->show();
    }
    network->close();
    network->wait_for_events(); // the handler has requested the next one: now let its load time pass
    run(0.6f);
    EXPECT_EQ(interstitials_created, 2);
    {
        std::lock_guard lock(inter_mutex);
        EXPECT_TRUE(inter->is_loaded()) << "the one requested from the handler loaded";
    }

    // Read directly under the lock, since take() would throw away the thread ids. The first advert
    // gives three of the events and its replacement the last "loaded".
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.events, (Events{"loaded", "opening", "closed", "loaded"}));
    for (const auto& id : heard.threads)
        EXPECT_NE(id, main_thread);
}

TEST_F(AdsTest, ANetworkDroppedWithEventsInFlightShutsDownCleanly) {
    AdNetworkSettings s;
    s.events_on_other_thread = true;
    use(s);
    auto ad = interstitial();
    ad->load(npa("1"));
    run(0.6f);
    ad->show();
    // There is no wait after this, so events may still be on their way when the network is
    // dropped.
    network->close();
    // The test lets go of its own reference first, so that it is not what keeps the network alive
    // when the global one is cleared.
    network.reset();
    set_ad_network(nullptr); // joins the event thread
    ad->load(npa("1"));      // a handle that outlived its network does nothing
    EXPECT_FALSE(ad->is_loaded());
}

struct AnalyticsTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override { data_folder::set(dir.str()); }
    void TearDown() override {
        data_folder::set("");
        set_analytics(nullptr);
    }
    // Reads the file afresh on each call and parses each line by itself. A missing file gives an
    // empty list, and a line that is not valid JSON throws and fails the test.
    std::vector<nlohmann::json> lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir.path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, ProgressionEventsBecomeJsonLinesAndLogLines) {
    ScopedLogCapture log;
    World world;
    auto sink = std::make_shared<FileAnalytics>();
    set_analytics(sink);
    // Dropped, not kept for later: after initialisation the file holds three lines and the last
    // has sequence number 3, so this event took no number.
    analytics()->progression_event(ProgressionStatus::start, "too early");
    EXPECT_TRUE(log->contains("event before initialisation dropped"));

    analytics()->initialize();
    const std::string start = "Game Start NORMAL MODE  LEVEL  0     SUBLevel  0";
    analytics()->progression_event(ProgressionStatus::start, start);
    // Sets the time expected in the second line. A quarter is exact in binary, so the step adds no
    // rounding.
    world.step(0.25f);
    analytics()->progression_event(ProgressionStatus::complete,
                                   "Game WIN Game_NormalMode_State LEVEL 0 SUBLevel1");
    analytics()->progression_event(ProgressionStatus::fail, "Game Over x");

    // Read while the sink is still installed, so the lines must reach the file without the sink
    // being closed.
    const auto got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["status"], "start");
    EXPECT_EQ(got[0]["progression"], start) << "the text verbatim, spaces included";
    EXPECT_EQ(got[1]["status"], "complete");
    EXPECT_DOUBLE_EQ(got[1]["time"].get<double>(), 0.25);
    EXPECT_EQ(got[2]["status"], "fail");
    EXPECT_EQ(got[2]["seq"], 3);
    EXPECT_TRUE(log->contains("Analytics progression start: " + start));
}

TEST(SocialTest, InitialiseIsAllItDoes) {
    auto local = std::make_shared<LocalSocial>();
    set_social(local);
    social()->initialize();
    EXPECT_TRUE(local->initialized());
    // The test keeps its own pointer, so the comparison below is with an object that still exists.
    set_social(nullptr);
    EXPECT_NE(social(), local);
}

} // namespace
