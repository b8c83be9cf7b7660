// The monkey and its watchdog: twenty minutes of random fingers on the real binary break nothing,
// a seed replays its run, and each rule the watchdog keeps is noticed when it is broken.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "ads/Ads_Controller.h"
#include "fingers/real_game.h"
#include "platform/core/files.h"
#include "platform/sdk/test_ad_network.h"
#include "shop/Shop_Controller.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fingers {
namespace {

using testsupport::quote;
using testsupport::run_tossball;

std::string monkey_line(const std::string& out) {
    std::smatch m;
    static const std::regex line("monkey: [^\n]*");
    return std::regex_search(out, m, line) ? m.str() : std::string();
}

// Seeded, so a breach found here is found again by the same command line. An hour of game time:
// random fingers give most matches up from the pause, and twenty minutes of them could end none
// (which seed did then moved with every change of layout).
TEST(Monkey, AnHourOfRandomFingersBreakNothing) {
    testsupport::TempDir data;
    const auto r =
        run_tossball("--headless --monkey --seed 13 --seconds 3600 --data-dir " + quote(data.str()));
    const std::string summary = monkey_line(r.out);
    std::printf("%s\n", summary.c_str());
    EXPECT_EQ(r.exit_code, 0) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
    EXPECT_NE(summary.find("3600 s of game time"), std::string::npos) << summary;
    EXPECT_NE(summary.find(" 0 breaches"), std::string::npos) << summary;
    EXPECT_EQ(r.out.find("invariant:"), std::string::npos);
    EXPECT_EQ(summary.find(" 0 matches"), std::string::npos) << "the monkey plays matches to the end";
}

TEST(Monkey, ASeedReplaysTheSameRun) {
    std::string lines[2];
    for (std::string& line : lines) {
        testsupport::TempDir data;
        line = monkey_line(
            run_tossball("--headless --monkey --seed 4 --seconds 90 --data-dir " + quote(data.str())).out);
    }
    ASSERT_FALSE(lines[0].empty());
    // Everything but the memory, which the process does not choose.
    EXPECT_EQ(lines[0].substr(0, lines[0].find("peak")), lines[1].substr(0, lines[1].find("peak")));
}

TEST(Monkey, CannotShareTheFingersWithTheBotOrAScript) {
    EXPECT_EQ(run_tossball("--headless --monkey --autoplay --seconds 1").exit_code, 2);
}

// What the game pays, paid the ways a player gets it, breaks no rule: the shop's free coins for an
// advert, a win's coins multiplied by an advert, then collected.
TEST_F(RealGame, ThePaymentsOfTheGameBreakNoRule) {
    start();
    play(
        "await state Game_MainMenu_State 5\nclick Button_Consent_No\nawait ads.reward_loaded true 5\nwait 1\n"
        "click Button_Shop\nwait 1\nclick Button_Reward_1\nframes 2\nad earn\nframes 2\nad close\n"
        "await coins 600 5\nwait 1\nclick Button_Shop_Back\nwait 1\n"
        "autoplay on\nclick ButtonStart\nawait state Game_Win_State 300\nautoplay off\nwait 1\nclick "
        "Button_Multiply\nframes 2\n"
        "ad earn\nframes 2\nad close\nframes 2\nclick Button_Collect\nawait coins 700 5\nwait 2");
    EXPECT_EQ(dog->breaches(), 0) << breaches();
    EXPECT_EQ(dog->matches(), 1);
}

// A Quit, then a fresh start on the same folder under a watchdog that remembers the last one: what
// the player had must be found again.
TEST_F(RealGame, AFreshStartFindsWhatTheLastOneLeft) {
    struct Case {
        const char* name;
        std::function<void()> between; // while the game is closed
        const char* line;
    };
    const Case cases[] = {
        {"untouched", [] {}, nullptr},
        {"coins", [] { SaveSystem::Save_Currency_Count(999); },
         "the balance 999 is not the 0 the last start left"},
        {"level", [] { SaveSystem::Save_Player_Levels(0, 2); },
         "the level (0, 2) is not the (0, 0) the last start left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        play("await state Game_MainMenu_State 5\ntap Button_Consent_No\nwait 2");
        const auto memory = dog->memory();
        ASSERT_EQ(dog->breaches(), 0) << breaches();
        world.reset();
        c.between();
        world = std::make_unique<engine::World>();
        app::build_game(*world, app::Options{});
        dog = &world->add_subsystem<app::Watchdog>(memory);
        run_for(1.0f);
        EXPECT_EQ(memory->starts, 2);
        if (!c.line) {
            EXPECT_EQ(dog->breaches(), 0) << breaches();
        } else {
            ASSERT_GE(dog->breaches(), 1) << breaches();
            EXPECT_EQ(dog->breach_lines()[0].rfind(std::string("invariant: ") + c.line, 0), 0u) << breaches();
        }
        world.reset();
        engine::log::remove_sink(capture);
        for (const char* file : {"/Currency.dt", "/player.dt", "/shop.dt", "/Items.dt", "/gdpr.dt"})
            std::filesystem::remove(engine::data_folder::path() + file);
    }
}

// Each rule broken by hand in the middle of a match, and the error line the watchdog writes for it.
struct Broken {
    const char* name;
    std::function<void()> do_it;
    float within; // seconds of game time
    const char* line;
    std::function<void()> before = nullptr;               // a second before do_it
    int before_breaches = 0;                              // what `before` breaks on its own
    std::function<void(app::Watchdog&)> on_dog = nullptr; // right after do_it
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class Watchdog : public RealGame, public ::testing::WithParamInterface<Broken> {};

TEST_P(Watchdog, NoticesABrokenRule) {
    const Broken& b = GetParam();
#if defined(__EMSCRIPTEN__)
    if (std::string(b.name) == "frame_never_returns")
        GTEST_SKIP() << "the browser build has no thread to watch the clock between frames";
#endif
    start();
    play("await state Game_MainMenu_State 5\ntap Button_Consent_No\nwait 1\ntap ButtonStart\nawait state "
         "Game_NormalMode_State "
         "2\nwait 1");
    if (b.before) b.before();
    run_for(1.0f);
    ASSERT_EQ(dog->breaches(), b.before_breaches) << breaches();
    b.do_it();
    if (b.on_dog) b.on_dog(*dog);
    run_for(b.within);
    ASSERT_EQ(dog->breaches(), b.before_breaches + 1) << breaches();
    const std::string& line = dog->breach_lines()[static_cast<size_t>(b.before_breaches)];
    EXPECT_EQ(line.rfind(std::string("invariant: ") + b.line, 0), 0u) << breaches();
    EXPECT_TRUE(capture->contains(std::string("invariant: ") + b.line)) << "logged as it happens";
}

Player_Controller& opponent() {
    return *dynamic_cast<Player_Controller*>(GameManager::Players_Instances.at(0));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Watchdog,
    ::testing::ValuesIn(std::vector<Broken>{
        {"shop_flag", [] { Ui_Manager::instance->isShop = true; }, 0.1f,
         "a match runs with the shop flagged open"},
        {"second_start",
         [] { engine::sdk::analytics()->progression_event(engine::sdk::ProgressionStatus::start, "again"); },
         0.1f, "2 start events in one match"},
        // Aiming at a target that is gone, it throws once more and never again.
        {"player_stuck", [] { opponent().target = nullptr; }, 30.0f, "player 0 has not been able to throw"},
        // Decided, yet nothing ends the match: no control comes and no throw is allowed.
        {"human_stuck", [] { GameManager::WinnerGame = true; }, 31.0f, "the human has had nothing to press"},
        {"negative_balance",
         [] {
             Score_Manager::Actual_Score = -1;
             SaveSystem::Save_Currency_Count(-1);
         },
         0.1f, "the balance is negative"},
        // The file, not the balance: a balance moved by hand is a move the game never makes.
        {"balance_not_saved", [] { SaveSystem::Save_Currency_Count(50); }, 0.6f,
         "the balance 0 differs from 50"},
        // The file going forward on its own already differs from memory; then it goes back.
        {"progress_back", [] { SaveSystem::Save_Player_Levels(0, 1); }, 1.0f, "the saved progress went back",
         [] { SaveSystem::Save_Player_Levels(0, 2); }, 1},
        {"match_never_ends", [] {}, 5.0f, "a match has been played for more than 5 s of game time", nullptr,
         0, [](app::Watchdog& dog) { dog.set_match_limit(5.0); }},
        {"coins_from_nowhere",
         [] {
             Score_Manager::Actual_Score += 37;
             SaveSystem::Save_Currency_Count(Score_Manager::Actual_Score);
         },
         0.1f, "the balance moved by 37, which the game neither pays nor charges"},
        {"won_coins_paid_twice",
         [] {
             Score_Manager::Actual_Score += 20;
             SaveSystem::Save_Currency_Count(Score_Manager::Actual_Score);
         },
         0.1f, "the balance moved by the 20 won coins while they are still to be paid",
         [] { Score_Manager::Score_to_Add = 20; }},
        {"reward_without_advert", [] { Score_Manager::instance->add_score_reward(600); }, 0.1f,
         "the balance moved by 600 with no rewarded advert watched for it"},
        {"damaged_save",
         [] { engine::write_file_atomic(engine::data_folder::path() + "/player.dt", "not a save"); }, 0.6f,
         "the save \"/player.dt\" does not read back"},
        {"level_without_win",
         [] {
             GameManager::m_Sub_Level_Id += 1;
             SaveSystem::Save_Player_Levels();
         },
         0.1f, "the level moved from (0, 0) to (0, 1) without a win"},
        {"level_not_in_file", [] { SaveSystem::Save_Player_Levels(0, 1); }, 0.6f,
         "the level in memory (0, 0) differs from \"/player.dt\" (0, 1)"},
        {"owned_ball_lost", [] { Shop_Controller::instance->ball_dic->at(1, 1) = 0; }, 0.6f,
         "the ball 2, once owned, is owned no longer",
         [] { Shop_Controller::instance->ball_dic->at(1, 1) = 1; }},
        {"worn_ball_not_owned", [] { GameManager::m_Ball_skin_id = 3; }, 0.6f,
         "the worn ball 3 and outfit 1 are not both owned"},
        // An advert whose close button never comes covers the game for good.
        {"advert_without_end",
         [] {
             auto network = engine::sdk::TestAdNetwork::current();
             engine::sdk::AdNetworkSettings settings = network->settings();
             settings.countdown = 1e6f;
             network->set_settings(settings);
             Ads_Controller::instance->Show_Reward(1);
         },
         31.0f,
         "the human has had nothing to press and no throw to make for 30 s (an advert covers the game)"},
        {"memory_ceiling", [] {}, 1.1f, "resident memory is", nullptr, 0,
         [](app::Watchdog& dog) { dog.set_memory_ceiling(1.0); }},
        {"frame_never_returns", [] {}, 0.1f, "a frame did not return for", nullptr, 0,
         [](app::Watchdog& dog) {
             dog.set_frame_limit(0.2, [](const std::string&) {});
             std::this_thread::sleep_for(std::chrono::milliseconds(500));
         }},
    }));

} // namespace
} // namespace fingers
