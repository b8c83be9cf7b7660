// The shop on the real binary: a balance of 5000, a ball and an outfit drawn and put on, and a
// restart that finds them owned, selected and worn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "save/SaveSystem.h"
#include "support/dump_lines.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::dumps_of;
using testsupport::quote;
using testsupport::run_tossball;

namespace {

// The id that a draw added to the owned list, besides the first item.
int drawn(const json& owned) {
    // EXPECT lets the function go on and return a value, which ASSERT cannot do in a function
    // returning int. An owned list of [1, 14] gives 14; any other length is reported and gives 0.
    EXPECT_EQ(owned.size(), 2u) << owned;
    return owned.size() == 2 ? owned[1].get<int>() : 0;
}

// The runs of a test share `data`, so each one starts from the saves the run before it left. The
// scripts are written to the same folder.
class ShopEndToEnd : public ::testing::Test {
protected:
    testsupport::RunResult play(const std::string& name, const std::string& script) {
        const std::string path = data.str() + "/" + name;
        std::ofstream(path) << script;
        return run_tossball("--headless --seed 2 --data-dir " + quote(data.str()) + " --script " +
                            quote(path));
    }
    testsupport::TempDir data;
};

TEST_F(ShopEndToEnd, DrawSelectQuitAndStartAgain) {
    // The balance is saved from within the test process, so its own data folder must point at the
    // directory that the binary later receives through --data-dir.
    engine::data_folder::set(data.str());
    ASSERT_TRUE(SaveSystem::Save_Currency_Count(5000));
    engine::data_folder::set("");

    const auto first =
        run_tossball("--headless --seed 2 --data-dir " + quote(data.str()) + " --script " +
                     quote(std::string(TOSSBALL_TEST_DIR) + "/e2e/scenarios/shop_draws.script"));
    ASSERT_EQ(first.exit_code, 0) << first.out;
    const auto d1 = dumps_of(first.out);
    ASSERT_EQ(d1.size(), 1u) << first.out;
    // The two draws cost 2000 together: 5000 - 2000 = 3000. The last run expects 3000 again, so
    // selecting items and restarting must cost nothing.
    EXPECT_EQ(d1[0]["coins"], 3000);
    const int ball = drawn(d1[0]["owned_balls"]);
    const int outfit = drawn(d1[0]["owned_clothes"]);
    // The range matters to the next script, which swipes once before it clicks the ball. A ball
    // from another page would not be where that script looks.
    EXPECT_GE(ball, 10) << "drawn on the second page";
    EXPECT_LE(ball, 18);
    // Item 1 is owned from the start, so a drawn outfit has to be 2 or higher.
    EXPECT_GE(outfit, 2);
    EXPECT_EQ(d1[0]["ball_skin"], 1) << "a prize is not put to use by itself";

    // The drawn ids are spliced into the control names, so ball 14 is clicked as "Ball_Item_14".
    const auto second = play("select.script", "await state Game_MainMenu_State 5\n"
                                              "wait 0.5\n"
                                              "click Button_Shop\n"
                                              "wait 0.5\n"
                                              "swipe 420 300 120 300 0.2\n"
                                              "click Ball_Item_" +
                                                  std::to_string(ball) +
                                                  "\n"
                                                  "click Button_Clothes\n"
                                                  "frames 2\n"
                                                  "click Clothes_Item_" +
                                                  std::to_string(outfit) +
                                                  "\n"
                                                  "frames 2\n"
                                                  "dump\n");
    ASSERT_EQ(second.exit_code, 0) << second.out;
    const auto d2 = dumps_of(second.out);
    ASSERT_EQ(d2.size(), 1u) << second.out;
    EXPECT_EQ(d2[0]["worn_ball"], ball);
    EXPECT_EQ(d2[0]["worn_outfit"], outfit);

    // This script clicks no item, so what is owned and worn must come from the saves. It dumps
    // once in the main menu and once with the clothes page open.
    const auto third = play("again.script", "await state Game_MainMenu_State 5\n"
                                            "wait 0.5\n"
                                            "dump\n"
                                            "click Button_Shop\n"
                                            "frames 2\n"
                                            "click Button_Clothes\n"
                                            "frames 2\n"
                                            "dump\n");
    ASSERT_EQ(third.exit_code, 0) << third.out;
    const auto d3 = dumps_of(third.out);
    ASSERT_EQ(d3.size(), 2u) << third.out;
    for (const json& d : d3) {
        // The comparison includes order: the first item, then the drawn one, with no duplicates.
        EXPECT_EQ(d["owned_balls"], json::array({1, ball}));
        EXPECT_EQ(d["owned_clothes"], json::array({1, outfit}));
        EXPECT_EQ(d["ball_skin"], ball);
        EXPECT_EQ(d["character_skin"], outfit);
        EXPECT_EQ(d["worn_ball"], ball);
        EXPECT_EQ(d["worn_outfit"], outfit);
        EXPECT_EQ(d["coins"], 3000);
    }
    // The selection is checked only in the second dump, which is taken after the shop has been
    // opened.
    EXPECT_EQ(d3[1]["selected_ball"], ball);
    EXPECT_EQ(d3[1]["selected_clothes"], outfit);
}

} // namespace
