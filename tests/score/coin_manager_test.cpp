// The coin manager: count-up displays, every change of the balance and its save, the won coins paid once.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "platform/core/files.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "save/SaveSystem.h"
#include "save/save_hooks.h"
#include "score/Score_Manager.h"
#include "support/game_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

template <class Case> std::string case_name(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

class CoinScene : public ::testing::Test {
protected:
    // A coin manager on its first frame, with `balance` in "/Currency.dt" (none: no file).
    void build(std::optional<int> balance) {
        // The balance goes to disk before the scene exists, because the manager reads it on its
        // first frame.
        if (balance) {
            ASSERT_TRUE(SaveSystem::Save_Currency_Count(*balance));
        }
        Scene& scene = world.scene();
        // The displays, the lists and the replay listener are connected before the load ends and
        // the first step runs. The first frame already writes the balance text and hides the
        // continue controls, so anything connected later would miss it.
        scene.begin_load();
        SceneObject& root = scene.create_object("coins");
        mgr = &root.add_component<Score_Manager>();
        balance_text = &scene.create_object("balance", &root).add_component<Text>();
        to_add_text = &scene.create_object("to add", &root).add_component<Text>();
        mgr->coins_Count_text = balance_text;
        mgr->coins_ToAdd_Text = to_add_text;
        collect = &scene.create_object("Button_Collect", &root);
        home = &scene.create_object("Button_Win_Home", &root);
        multiply = &scene.create_object("Button_Multiply", &root);
        mgr->Continue_Ad = {collect, home};
        mgr->Ad_X_Ui = {multiply};
        mgr->replay.add(this, [this] { ++replays; });
        scene.end_load();
        world.step(kFrame);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    // Reads the balance back from disk, not from the manager. The load also passes the balance to
    // the coins hook, so calling this while a count is running can change the text on display for
    // a moment.
    std::optional<int> saved() const {
        auto record = SaveSystem::Load_Currency_Count();
        return record ? std::optional(record->Currency_Count) : std::nullopt;
    }
    bool continue_shown() const { return collect->active_self() && home->active_self(); }

    // Has to stay above `world`: members are initialised in the order they are declared, and the
    // reference is taken from this object.
    testsupport::GameWorld tw;
    World& world = tw.world();
    Score_Manager* mgr = nullptr;
    Text* balance_text = nullptr;
    Text* to_add_text = nullptr;
    SceneObject* collect = nullptr;
    SceneObject* home = nullptr;
    SceneObject* multiply = nullptr;
    int replays = 0;
};

TEST_F(CoinScene, FirstFrameLoadsAndShowsTheBalanceAndHidesTheContinueControls) {
    // Score_to_Add is static and outlives a scene. The 7 stands for coins left over from an
    // earlier one, which the first frame must reset to 0.
    Score_Manager::Score_to_Add = 7;
    build(345);

    EXPECT_EQ(Score_Manager::instance, mgr);
    EXPECT_EQ(Score_Manager::Actual_Score, 345);
    ASSERT_TRUE(Score_Manager::c_data);
    EXPECT_EQ(Score_Manager::c_data->Currency_Count, 345);
    EXPECT_EQ(balance_text->text, "345");
    EXPECT_EQ(Score_Manager::Score_to_Add, 0) << "nothing is pending before the first win";
    EXPECT_FALSE(collect->active_self());
    EXPECT_FALSE(home->active_self());

    // The object is destroyed and one more frame is run before the checks. By then the manager
    // must have withdrawn both its static pointer and its display hook.
    world.scene().destroy(mgr->object());
    world.step(kFrame);
    EXPECT_EQ(Score_Manager::instance, nullptr);
    EXPECT_FALSE(save::SaveHooks::set_coins_text) << "the save system must not write a gone display";
}

TEST_F(CoinScene, WithoutABalanceFileTheBalanceIsZeroAndTheDefaultFileIsWritten) {
    build(std::nullopt);
    EXPECT_EQ(Score_Manager::Actual_Score, 0);
    // The load that creates the default file returns no record, so `c_data` stays empty while the
    // balance is 0. The saved() call below is a second load and finds the file.
    EXPECT_FALSE(Score_Manager::c_data);
    EXPECT_EQ(balance_text->text, "0");
    EXPECT_EQ(saved(), 0);
}

TEST(Score_Manager_count_step, LastsAboutASecond) {
    struct Case {
        int from, to;
        float frame;
        int step;
    };
    // The step is the distance times the frame time, cut to a whole number and never below 1. From
    // 1000 to 0 at 60 frames a second that is 16.67, so 16; from 20 to 100 it is 1.33, so 1. The
    // direction does not matter, and a frame time of 0 still gives 1, so a count cannot stand
    // still.
    const Case cases[] = {
        {0, 20, kFrame, 1},       {0, 600, kFrame, 10}, {1000, 0, kFrame, 16},
        {50, 650, 1.0f / 30, 20}, {20, 100, kFrame, 1}, {5, 5, kFrame, 1},
        {0, 3000, 0.25f, 750},    {0, 600, 0.0f, 1},    {0, 100000000, kFrame, 1666666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " +
                     std::to_string(c.frame));
        EXPECT_EQ(Score_Manager::count_step(c.from, c.to, c.frame), c.step);
    }
}

// What a count routine shows: the first number inside the start call, then one a frame at the end
// of the frame, and what it does on arrival.
TEST_F(CoinScene, CountsShowOneStepAFrameAndActOnArrival) {
    struct Case {
        const char* name;
        bool up;
        int from, to;
        std::vector<std::string> first; // shown at once, then after each of the next frames
        int frames_shown;               // numbers shown in all
        std::string last;
    };
    // The last step is shortened to land on the end value. From 1000 down by 16, 62 steps reach 8
    // and the 63rd shows 0, hence 63 numbers; from 50 up by 10 there are 60. In the last three
    // cases the display must keep its "x".
    const Case cases[] = {
        {"up by one", true, 0, 20, {"1", "2", "3"}, 20, "20"},
        {"up by ten", true, 50, 650, {"60", "70", "80"}, 60, "650"},
        {"down, last step short", false, 1000, 0, {"984", "968", "952"}, 63, "0"},
        {"up, nothing to count", true, 20, 20, {}, 0, "x"},
        {"up, end below start", true, 20, 10, {}, 0, "x"},
        {"down, end above start", false, 10, 20, {}, 0, "x"},
    };
    build(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& to_hide = world.scene().create_object("to hide");
        SceneObject& to_show = world.scene().create_object("to show");
        to_show.set_active(false);
        Score_Manager::Objects hide_list{&to_hide}, show_list{&to_show};
        Text& shown = world.scene().create_object("display").add_component<Text>();
        shown.text = "x";
        int arrivals = 0;
        DelVoid done;
        done.add(&arrivals, [&arrivals] { ++arrivals; });
        // Equal ends still count as a run: no number is shown, but the objects are switched and
        // the event is raised. With the ends the wrong way round, nothing happens at all.
        const bool counts = c.up ? c.to >= c.from : c.from >= c.to;

        std::vector<std::string> seen;
        if (c.up)
            mgr->start_routine(mgr->Add_Score(c.from, c.to, &shown, done, hide_list, show_list));
        else
            mgr->start_routine(mgr->Remove_Score(c.from, c.to, &shown, hide_list, show_list));
        // A count-up hides its objects as it starts; a count-down only on arrival.
        EXPECT_EQ(to_hide.active_self(), !(c.up && counts));
        // The text is noted before each step because the first number appears inside the start
        // call. For 1 to 20 the loop collects 19 numbers and the line after it adds the last. The
        // limit of 80 frames is above the longest case, 63, and ends the loop if a count never
        // arrives.
        for (int frame = 0; frame < 80 && shown.text != c.last; ++frame) {
            seen.push_back(shown.text);
            world.step(kFrame);
        }
        if (c.frames_shown > 0) seen.push_back(shown.text);
        EXPECT_EQ(static_cast<int>(seen.size()), c.frames_shown);
        EXPECT_EQ(shown.text, c.last);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(seen.at(i), c.first[i]);

        // Arrival is seen at the end of the frame after the last number.
        EXPECT_FALSE(to_show.active_self() && c.frames_shown > 0);
        world.step(kFrame);
        EXPECT_EQ(to_show.active_self(), counts);
        EXPECT_EQ(to_hide.active_self(), !counts);
        // Remove_Score takes no event, so a count-down must leave the counter at 0.
        EXPECT_EQ(arrivals, c.up && counts ? 1 : 0);
    }
}

TEST_F(CoinScene, ObjectsGoneBeforeArrivalAreSkipped) {
    build(0);
    SceneObject& gone = world.scene().create_object("gone");
    SceneObject& kept = world.scene().create_object("kept");
    kept.set_active(false);
    // `gone` is passed to be hidden, to be shown and as the last argument, so each use of it after
    // the start meets a destroyed object. `kept` comes after it in the list, which shows that the
    // missing object is skipped and does not end the loop.
    mgr->start_routine(mgr->Add_Score(0, 5, balance_text, std::nullopt, Score_Manager::Objects{&gone},
                                      Score_Manager::Objects{&gone, &kept}, nullptr, &gone));
    world.scene().destroy(gone);
    // Five numbers with the first shown at once, then the arrival: ten frames are more than
    // enough.
    frames(10);
    EXPECT_TRUE(kept.active_self());
    EXPECT_EQ(balance_text->text, "5");
}

// Every change of the balance lands in "/Currency.dt", the way home included; multiplying the
// won coins changes no balance and saves nothing.
struct BalanceChange {
    const char* name;
    int balance;
    std::function<void(Score_Manager&)> change;
    int new_balance;
    int pending_after;
};

void PrintTo(const BalanceChange& c, std::ostream* os) {
    *os << c.name;
}

class BalanceChanges : public CoinScene, public ::testing::WithParamInterface<BalanceChange> {};

TEST_P(BalanceChanges, AreSavedAndShown) {
    const BalanceChange& c = GetParam();
    build(c.balance);
    mgr->reset_ui(20); // the match just won offers 20
    c.change(*mgr);
    // Checked before a single frame has run. Balance, file and pending coins change inside the
    // call, and only the display takes time to follow.
    EXPECT_EQ(Score_Manager::Actual_Score, c.new_balance);
    EXPECT_EQ(saved(), c.new_balance);
    EXPECT_EQ(Score_Manager::Score_to_Add, c.pending_after);
    // Two seconds, although a count lasts about one. Because the step is cut to a whole number,
    // 119 coins still go one a frame and need nearly all of these frames, while 120 coins already
    // go two at a time.
    frames(120);
    EXPECT_EQ(balance_text->text, std::to_string(c.new_balance));
}

// Each case starts with 20 coins pending. Collecting and going home pay them and leave 0; a reward
// or a draw changes the balance alone and keeps the 20. A draw costs 1000, so 1500 becomes 500. At
// the cap, 99999990 + 20 stops at 100000000.
INSTANTIATE_TEST_SUITE_P(
    Score_Manager, BalanceChanges,
    ::testing::Values(BalanceChange{"collect", 50, [](Score_Manager& m) { m.add_score(); }, 70, 0},
                      BalanceChange{"reward", 50, [](Score_Manager& m) { m.add_score_reward(600); }, 650, 20},
                      BalanceChange{"draw", 1000, [](Score_Manager& m) { m.remove_Score_bying(); }, 0, 20},
                      BalanceChange{"draw_with_coins_left", 1500,
                                    [](Score_Manager& m) { m.remove_Score_bying(); }, 500, 20},
                      BalanceChange{"back_home", 50, [](Score_Manager& m) { m.backHome_AddScore(); }, 70, 0},
                      BalanceChange{"multiply", 50, [](Score_Manager& m) { m.add_score_To_Add(5); }, 50, 100},
                      // No sum or product wraps round: the balance and the pending coins stop at the cap.
                      BalanceChange{"collect_stops_at_the_cap", 99999990,
                                    [](Score_Manager& m) { m.add_score(); }, 100000000, 0},
                      BalanceChange{"reward_stops_at_the_cap", 100000000,
                                    [](Score_Manager& m) { m.add_score_reward(600); }, 100000000, 20},
                      BalanceChange{"home_stops_at_the_cap", 99999999,
                                    [](Score_Manager& m) { m.backHome_AddScore(); }, 100000000, 0},
                      BalanceChange{"multiply_stops_at_the_cap", 50,
                                    [](Score_Manager& m) {
                                        // INT_MAX / 3 is 715827882, and five times that is
                                        // 3579139410, more than an int can hold. The pending coins
                                        // must end at the cap and not at a wrapped or negative
                                        // number.
                                        m.reset_ui(INT_MAX / 3);
                                        m.add_score_To_Add(5);
                                    },
                                    50, 100000000},
                      // A file past the cap comes in at the cap, and a win then adds nothing.
                      BalanceChange{"a_file_past_the_cap_then_a_win", INT_MAX - 5,
                                    [](Score_Manager& m) { m.add_score(); }, 100000000, 0}),
    case_name<BalanceChange>);

TEST_F(CoinScene, BackHomeShowsTheNewBalanceAtOnce) {
    build(50);
    mgr->reset_ui(20);
    // No frame is run between this call and the check: the way home writes the new total directly,
    // where collecting counts up to it.
    mgr->backHome_AddScore();
    EXPECT_EQ(balance_text->text, "70");
}

// A win offers 20, the advert makes it 100, collecting pays it and then starts the next match.
TEST_F(CoinScene, MultipliedWinIsCollectedThenTheNextMatchStarts) {
    build(50);
    mgr->reset_ui(20);
    EXPECT_EQ(to_add_text->text, "20");
    EXPECT_TRUE(multiply->active_self());
    // While the multiply offer is open, the two continue controls stay hidden. They return once
    // the count to the multiplied amount has arrived.
    EXPECT_FALSE(collect->active_self() || home->active_self());

    mgr->add_score_To_Add(5);
    EXPECT_EQ(Score_Manager::Score_to_Add, 100);
    EXPECT_FALSE(multiply->active_self());
    int frame = 0;
    while (to_add_text->text != "100" && frame++ < 120) {
        EXPECT_FALSE(continue_shown());
        world.step(kFrame);
    }
    // 80 numbers from 21 to 100, the first of them shown inside the call, leave 79 frames. The
    // text is compared before the counter is raised, so the last look does not add one.
    EXPECT_EQ(frame, 79) << "20 to 100, one a frame";
    world.step(kFrame);
    EXPECT_TRUE(continue_shown());
    // Multiplying changes only what is pending. The file keeps the old balance until the coins are
    // collected.
    EXPECT_EQ(saved(), 50);

    mgr->add_score();
    // The payment is complete as soon as the call returns. What follows is display, so leaving in
    // the middle of the count would not lose the coins.
    EXPECT_EQ(Score_Manager::Actual_Score, 150);
    EXPECT_EQ(saved(), 150);
    EXPECT_EQ(replays, 0);
    // 100 coins at 60 frames a second: one a frame.
    frames(99);
    EXPECT_EQ(balance_text->text, "150");
    EXPECT_EQ(replays, 0) << "the next match waits for the count to arrive";
    world.step(kFrame);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(to_add_text->text, "0");
    // Another second of frames shows that the finished count does not raise the replay event a
    // second time.
    frames(60);
    EXPECT_EQ(replays, 1);
}

// Once paid, the won coins are not paid again: not by a second collect, not by the way home
// after the next (lost) match, not by the shop and then home.
struct Payment {
    const char* name;
    std::function<void(Score_Manager&)> pay;
};

void PrintTo(const Payment& c, std::ostream* os) {
    *os << c.name;
}

class WonCoins : public CoinScene, public ::testing::WithParamInterface<Payment> {};

TEST_P(WonCoins, ArePaidOnce) {
    build(50);
    mgr->reset_ui(20);
    GetParam().pay(*mgr);
    frames(90);
    EXPECT_EQ(Score_Manager::Actual_Score, 70);
    // Collecting has already started a match by now and going home may not have, so the check
    // below compares with this number and not with a fixed one.
    const int replays_before = replays;

    mgr->add_score();
    EXPECT_EQ(replays, replays_before + 1) << "nothing to count: the next match starts at once";
    // Called twice on purpose. With nothing pending, both calls must add 0 and leave the balance
    // at 70 in memory, on disk and on the display.
    mgr->backHome_AddScore();
    mgr->backHome_AddScore();
    frames(5);
    EXPECT_EQ(Score_Manager::Actual_Score, 70);
    EXPECT_EQ(saved(), 70);
    EXPECT_EQ(balance_text->text, "70");

    // A new win fills the pending coins again, so paying once is tied to the win and not to the
    // manager: 70 + 40 gives 110.
    mgr->reset_ui(40);
    mgr->backHome_AddScore();
    EXPECT_EQ(saved(), 110) << "the next win pays again";
}

INSTANTIATE_TEST_SUITE_P(Score_Manager, WonCoins,
                         ::testing::Values(Payment{"collect", [](Score_Manager& m) { m.add_score(); }},
                                           Payment{"home", [](Score_Manager& m) { m.backHome_AddScore(); }}),
                         case_name<Payment>);

} // namespace
