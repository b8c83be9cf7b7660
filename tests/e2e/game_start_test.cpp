// The real binary's first seconds: a fresh start's menu, level, players and save files; bad data stops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::quote;
using testsupport::run_tossball;

namespace {

// The path is built from a directory fixed at compile time, so the test can be started from any
// working directory.
const std::string kScenario = std::string(TOSSBALL_TEST_DIR) + "/e2e/scenarios/fresh_start.script";

// A dump is recognised as a line that starts with '{'; log lines are passed over and a later dump
// replaces an earlier one. Parsing does not throw: a broken line gives a discarded value and no
// dump gives null, and is_object() is false for both.
json last_dump(const std::string& out) {
    json found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') found = json::parse(line, nullptr, false);
    return found;
}

// The saved data is read back through the binary itself, which has to print its object on one line
// for last_dump to parse it.
json inspect(const std::string& file) {
    const auto r = run_tossball("--inspect-save " + quote(file));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return last_dump(r.out);
}

TEST(GameStart, AFreshStartOpensTheMenuOnTheFirstLevelWithThreePlayers) {
    testsupport::TempDir data;
    const auto r = run_tossball("--headless --seed 5 --seconds 2 --data-dir " + quote(data.str()) +
                                " --script " + quote(kScenario));
    ASSERT_EQ(r.exit_code, 0) << r.out;

    const size_t enable = r.out.find("enable here");
    const size_t menu = r.out.find("we are in the   <color=green>MAIN MENU STATE</color>");
    // Both positions must be real before they are compared: a missing menu line would be npos, the
    // largest value, and the order check would pass.
    ASSERT_NE(enable, std::string::npos) << r.out;
    ASSERT_NE(menu, std::string::npos) << r.out;
    EXPECT_LT(enable, menu) << "the screen comes on before the state is entered";

    const json d = last_dump(r.out);
    ASSERT_TRUE(d.is_object()) << r.out;
    EXPECT_EQ(d["state"], "Game_MainMenu_State");
    EXPECT_EQ(d["next_state"], "Game_NormalMode_State");
    EXPECT_EQ(d["level"], 0);
    EXPECT_EQ(d["sub_level"], 0);
    EXPECT_EQ(d["winner_game"], false);
    EXPECT_EQ(d["winner_id"], -1);
    // Fatal, because the loop below indexes three players without checking.
    ASSERT_EQ(d["players"].size(), 3u);
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const json& p = d["players"][size_t(id)];
        EXPECT_EQ(p["id"], id);
        EXPECT_EQ(p["main"], id == 1);
        EXPECT_EQ(p["active"], true);
        EXPECT_EQ(p["score"], 0);
        EXPECT_EQ(p["can_shoot"], false);
        // Player 1 is the main one, so the key must be absent there and present for 0 and 2.
        EXPECT_EQ(p.contains("name"), id != 1) << "only opponents wear a name";
    }
    EXPECT_NE(d["players"][0]["name"], d["players"][2]["name"]);
    EXPECT_FALSE(d["players"][0]["name"].get<std::string>().empty());

    // Nothing has been played, yet both save files must already exist and hold the starting
    // values.
    const json progress = inspect(data.str() + "/player.dt");
    EXPECT_EQ(progress["members"]["Level_Id"], 0) << progress;
    EXPECT_EQ(progress["members"]["Sub_Level_Id"], 0) << progress;
    const json skins = inspect(data.str() + "/shop.dt");
    EXPECT_EQ(skins["members"]["Character_Skin_Id"], 1) << skins;
    EXPECT_EQ(skins["members"]["Ball_Skin_Id"], 1) << skins;
}

TEST(GameStart, BadDesignerDataStopsTheGameNamingTheMistakeAndWritesNoSave) {
    testsupport::TempDir assets;
    testsupport::TempDir data;
    // The mistake is made in a copy, so the real assets stay as they are for other tests.
    for (const auto& f : std::filesystem::directory_iterator(std::string(TOSSBALL_SOURCE_DIR) + "/assets"))
        std::filesystem::copy(f.path(), assets.path() / f.path().filename());
    {
        std::ifstream in(assets.path() / "character.json");
        json j = json::parse(in);
        // Dropping one point leaves an even number: the message below reports 4, so the file had
        // 5. The JSON is fully parsed before the same file is opened for writing, which empties
        // it.
        j["path_points"].erase(0);
        std::ofstream(assets.path() / "character.json") << j.dump(1);
    }
    ::setenv("TOSSBALL_ASSETS", assets.str().c_str(), 1);
    // The binary inherits the assets folder from this process's environment, so the variable is
    // set just before the run and removed right after it, or later tests would load the broken
    // copy.
    const auto r = run_tossball("--headless --seed 5 --frames 30 --data-dir " + quote(data.str()));
    ::unsetenv("TOSSBALL_ASSETS");

    EXPECT_EQ(r.exit_code, 3) << r.out;
    EXPECT_NE(r.out.find("character.json: path_points: has 4 points, a path needs an odd number"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(data.path() / "player.dt"));
}

} // namespace
