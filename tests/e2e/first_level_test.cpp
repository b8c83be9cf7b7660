// The real binary played through: a fresh start through the first level by the bot, lost matches, the main
// menu. controls.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/dump_lines.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::dumps_of;
using testsupport::quote;
using testsupport::run_tossball;

namespace {

std::string scenario(const char* name) {
    return std::string(TOSSBALL_TEST_DIR) + "/e2e/scenarios/" + name;
}

json inspect(const std::string& file) {
    const auto r = run_tossball("--inspect-save " + quote(file));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto d = dumps_of(r.out);
    return d.empty() ? json() : d.back();
}

std::vector<json> analytics_of(const std::string& folder) {
    std::vector<json> events;
    std::ifstream in(folder + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(json::parse(line, nullptr, false));
    return events;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

int human_score(const json& d) {
    return d["players"][1]["score"].get<int>();
}

// The dumps of first_level.script, in the order the script takes them.
enum Moment : size_t {
    normal_tutorial,   // the first match's panel on screen
    normal_play,       // the panel closed
    normal_decided,    // the progress has moved to sub-level 1
    normal_won,        // the win screen
    timed_play,        // two seconds into the timed match
    timed_won,         //
    second_normal,     // a second into the second normal match
    second_normal_won, //
    bonus_play,        // two seconds into the bonus match
    bonus_won,         // the progress has moved to the second level
    next_level,        // a second into the second level's first match
    moment_count
};

// One fresh start played by the bot with a fixed seed. Matches the bot loses are replayed until
// they are won; the analytics and the log tell how many there were.
TEST(FirstLevel, TheBotPlaysAFreshStartThroughTheWholeFirstLevel) {
    testsupport::TempDir data;
    const auto r = run_tossball("--headless --seed 1 --autoplay --data-dir " + quote(data.str()) +
                                " --script " + quote(scenario("first_level.script")));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<json> d = dumps_of(r.out);
    ASSERT_EQ(d.size(), size_t(moment_count)) << r.out;

    // Each mode's tutorial shows on its first play only, and the bot closes each one.
    EXPECT_EQ(d[normal_tutorial]["tutorial"], 0);
    EXPECT_EQ(d[normal_tutorial]["players"][1]["can_shoot"], false) << "nobody throws behind the panel";
    EXPECT_EQ(count_of(r.out, "should enter state"), 3u) << "three panels closed, no more";
    for (Moment m : {normal_play, timed_play, second_normal, bonus_play, next_level})
        EXPECT_EQ(d[m]["tutorial"], -1) << m;

    // The normal match: the human player's row is full when the progress moves on.
    EXPECT_EQ(d[normal_decided]["winner_id"], 1);
    EXPECT_EQ(d[normal_decided]["marks"][1], 5) << d[normal_decided];
    EXPECT_EQ(human_score(d[normal_decided]), 5);
    EXPECT_EQ(d[normal_won]["state"], "Game_Win_State");
    EXPECT_EQ(d[normal_won]["coins_to_add"], 20);
    EXPECT_EQ(d[normal_won]["coins"], 0);

    // The timed match shows its countdown, and its target slides.
    const json& timer = d[timed_play]["timer"];
    ASSERT_TRUE(timer.is_string()) << d[timed_play];
    EXPECT_LE(std::stoi(timer.get<std::string>()), 30);
    EXPECT_NE(d[timed_play]["target_direction"], 0);
    EXPECT_EQ(d[timed_play]["coins"], 20) << "the first win's coins were collected";
    EXPECT_EQ(d[timed_play]["coins_to_add"], 0) << "and paid once";
    EXPECT_EQ(d[timed_won]["sub_level"], 2);
    EXPECT_EQ(d[timed_won]["coins_to_add"], 20 * human_score(d[timed_won]));
    EXPECT_TRUE(d[timed_won]["timer"].is_null());

    const int after_timed = 20 + d[timed_won]["coins_to_add"].get<int>();
    EXPECT_EQ(d[second_normal]["coins"], after_timed);
    EXPECT_EQ(d[second_normal]["sub_level"], 2);
    EXPECT_EQ(d[second_normal_won]["coins_to_add"], 20);

    // The bonus match: the human player alone, the overlay counting from 0.
    EXPECT_EQ(d[bonus_play]["state"], "Game_BonusMode_State");
    EXPECT_EQ(d[bonus_play]["coins"], after_timed + 20);
    EXPECT_TRUE(d[bonus_play]["bonus_score"].is_number()) << d[bonus_play];
    EXPECT_EQ(d[bonus_play]["players"][0]["active"], false);
    EXPECT_EQ(d[bonus_play]["players"][2]["active"], false);
    EXPECT_EQ(d[bonus_won]["state"], "Game_Win_State");
    EXPECT_TRUE(d[bonus_won]["bonus_score"].is_null()) << "the overlay is gone";
    EXPECT_EQ(d[bonus_won]["coins_to_add"], 20 * human_score(d[bonus_won]));

    // Collected and on to the second level.
    const int total = after_timed + 20 + d[bonus_won]["coins_to_add"].get<int>();
    const json& next = d[next_level];
    EXPECT_EQ(next["state"], "Game_NormalMode_State");
    EXPECT_EQ(next["level"], 1);
    EXPECT_EQ(next["sub_level"], 0);
    EXPECT_EQ(next["caption"], "Level : 2");
    EXPECT_EQ(next["coins"], total);
    EXPECT_EQ(next["coins_to_add"], 0);

    const json progress = inspect(data.str() + "/player.dt");
    EXPECT_EQ(progress["members"]["Level_Id"], 1) << progress;
    EXPECT_EQ(progress["members"]["Sub_Level_Id"], 0) << progress;
    const json currency = inspect(data.str() + "/Currency.dt");
    EXPECT_EQ(currency["members"]["Currency_Count"], total) << currency;

    // Every match sent its start, and its win or its loss; the four wins in the order of the level.
    const std::vector<json> events = analytics_of(data.str());
    std::vector<std::string> completed;
    size_t starts = 0;
    size_t fails = 0;
    for (const json& e : events) {
        ASSERT_EQ(e["event"], "progression") << e;
        const std::string status = e["status"];
        if (status == "start") ++starts;
        if (status == "fail") ++fails;
        if (status == "complete") completed.push_back(e["progression"]);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["progression"], "Game Start NORMAL MODE  LEVEL  0     SUBLevel  0");
    EXPECT_EQ(events.back()["progression"], "Game Start NORMAL MODE  LEVEL  1     SUBLevel  0");
    const std::vector<std::string> wins = {"Game WIN Game_NormalMode_State LEVEL 0 SUBLevel1",
                                           "Game WIN Game_TimeMode_State LEVEL 0 SUBLevel2",
                                           "Game WIN Game_NormalMode_State LEVEL 0 SUBLevel3",
                                           "Game WIN Game_BonusMode_State LEVEL 1 SUBLevel0"};
    EXPECT_EQ(completed, wins);
    EXPECT_EQ(fails, count_of(r.out, "GAME OVER STATE")) << "one loss event per lose screen";
    EXPECT_EQ(starts, wins.size() + fails + 1) << "each match started once, the next level's too";
}

// Lost matches move nothing on: the same sub-level is replayed without its tutorial, and the
// progress stays where it was.
struct LostMatches {
    testsupport::TempDir data;
    testsupport::RunResult run;
    std::vector<json> d;
    LostMatches() {
        run = run_tossball("--headless --seed 4 --data-dir " + quote(data.str()) + " --script " +
                           quote(scenario("lost_matches.script")));
        d = dumps_of(run.out);
    }
};

TEST(LostMatches, AreReplayedOnTheSameSubLevelAndMoveNothingOn) {
    const LostMatches m;
    const auto& [data, run, d] = m;
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ASSERT_EQ(d.size(), 3u) << run.out;
    const json& lost = d[0];
    EXPECT_EQ(lost["state"], "Game_Lose_State");
    const int winner = lost["winner_id"];
    ASSERT_TRUE(winner == 0 || winner == 2) << lost;
    EXPECT_EQ(lost["players"][size_t(winner)]["score"], 5);
    EXPECT_EQ(lost["players"][1]["score"], 0);
    EXPECT_EQ(lost["coins"], 0);
    EXPECT_EQ(lost["sub_level"], 0);

    const json& replay = d[1];
    EXPECT_EQ(replay["state"], "Game_NormalMode_State");
    EXPECT_EQ(replay["tutorial"], -1) << "the panel shows on the first play only";
    EXPECT_EQ(replay["sub_level"], 0);
    for (const json& p : replay["players"])
        EXPECT_EQ(p["score"], 0) << "a replay starts from nothing";

    const json& home = d[2];
    EXPECT_EQ(home["state"], "Game_MainMenu_State");
    EXPECT_EQ(home["level"], 0);
    EXPECT_EQ(home["sub_level"], 0);
    const json progress = inspect(data.str() + "/player.dt");
    EXPECT_EQ(progress["members"]["Level_Id"], 0) << progress;
    EXPECT_EQ(progress["members"]["Sub_Level_Id"], 0) << progress;

    std::vector<std::string> statuses;
    for (const json& e : analytics_of(data.str()))
        statuses.push_back(e["status"]);
    EXPECT_EQ(statuses, (std::vector<std::string>{"start", "fail", "start", "fail"}));
}

TEST(LostMatches, TheWayHomePaysNoCoinsForThem) {
    const LostMatches m;
    const auto& [data, run, d] = m;
    ASSERT_EQ(d.size(), 3u) << run.out;
    EXPECT_EQ(d[2]["coins"], 0);
    const json currency = inspect(data.str() + "/Currency.dt");
    EXPECT_EQ(currency["members"].value("Currency_Count", 0), 0) << currency;
}

// The name field keeps what was typed, the shop opens and closes from the menu, and quitting ends
// the run before the script does.
TEST(MainMenu, TheNameFieldTheShopAndQuitWorkFromTheMenu) {
    testsupport::TempDir data;
    const auto r = run_tossball("--headless --seed 1 --data-dir " + quote(data.str()) + " --script " +
                                quote(scenario("main_menu.script")));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(dumps_of(r.out).size(), 1u) << "the dump after quitting never comes";
    EXPECT_EQ(count_of(r.out, "SHOP UI STATE"), 1u);

    std::ifstream in(data.path() / "preferences.json");
    const json prefs = json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << prefs;
    // A first start shows "Your Name" as the field's text, and typing goes after it.
    const std::string name = prefs.value("Name", "");
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), "Mara") << name;
}

} // namespace
