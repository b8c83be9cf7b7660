// The win and lose screens: their entry lines and reports, and the way from them to the shop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/Game_Lose_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_ShopUi_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "flow_scene.h"
#include "save/SaveSystem.h"

using namespace flowtest;
using engine::sdk::ProgressionStatus;
using Texts = std::vector<std::string>;

namespace {

// One row for each result screen. Besides choosing the state, win also sets the winner's id and
// which of the two player preparations is expected.
struct ResultCase {
    const char* name;
    bool win;
    // The entry line the state must log exactly once.
    const char* line;
    ProgressionStatus status;
    const char* report; // after a timed match at level index 2, sub-level index 1
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultScreen : public FlowScene, public ::testing::WithParamInterface<ResultCase> {};

// The match result is set by hand, then the path to the shop is walked in its two steps:
// execute_GO_Shop, while the result state is still current, reloads the progress and prepares the
// players, and the transition afterwards slides the screens.
TEST_P(ResultScreen, ReportsTheMatchAndPreparesThePlayersForTheShop) {
    const ResultCase& c = GetParam();
    build({.saved_level = std::pair{2, 1}, .animator = true});
    start_up();
    Game_Base_State* result =
        c.win ? static_cast<Game_Base_State*>(GameManager::Win_Game_State) : GameManager::Lose_Game_State;
    // The report names the mode that was played, so a timed match is entered first. Its routines
    // are then stopped, so the match cannot reach a result of its own beside the one set below.
    play(GameManager::TimeMode_Game_State);
    gm->stop_all_routines();
    GameManager::WinnerGame = true;
    GameManager::Winner_Id = c.win ? 1 : 2;
    GameManager::transition_To_State(result);
    EXPECT_EQ(log->count(c.line), 1);
    // Even the win report says level 2, sub-level 1: no match end ran here that could have moved
    // the progress on.
    EXPECT_EQ(events_of(c.status), Texts{c.report});

    // The shop reloads the progress as saved; what the match left in memory does not count.
    GameManager::m_Level_Id = 5;
    GameManager::m_Sub_Level_Id = 3;
    // The shop is moved out of place first, so finding it at y = 25 later proves that entering the
    // shop put it there.
    Ui_Manager::instance->shop_Parent->transform().set_local_position({0.0f, -400.0f, 0.0f});
    GameManager::Current_State->execute_GO_Shop(GameManager::Players_Instances);
    EXPECT_EQ(std::pair(GameManager::m_Level_Id, GameManager::m_Sub_Level_Id), std::pair(2, 1));
    // The caption counts from one: level index 2 reads "Level : 3".
    EXPECT_EQ(caption(), "Level : 3");
    // The result is cleared along with the reload, so the next match does not start already
    // decided.
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, -1);
    for (int id = 0; id < 3; ++id) {
        // All three players get the preparation that fits the screen, winner or not, and the other
        // counter stays at 0.
        EXPECT_EQ(player(id).win_to_menu, c.win ? 1 : 0) << id;
        EXPECT_EQ(player(id).lose_to_shop, c.win ? 0 : 1) << id;
    }

    GameManager::transition_To_State(GameManager::ShopUi_Game_State);
    EXPECT_EQ(log->count("we are in the   <color=green>SHOP UI STATE</color>"), 1);
    EXPECT_EQ(Ui_Manager::instance->shop_Parent->transform().local_position(),
              engine::Vec3(0.0f, 25.0f, 0.0f));
    EXPECT_EQ(GameManager::ShopUi_Game_State->m_shop_parent, &Ui_Manager::instance->shop_Parent->transform());
    // Both screens slide at once: the result screen is off once its slide-out ends.
    EXPECT_TRUE(active("shop screen"));
    EXPECT_TRUE(active(c.win ? "win screen" : "lose screen"));
    // Long enough for the slide-out to finish; before it, both screens were still active.
    run_for(0.35f);
    EXPECT_TRUE(active("shop screen"));
    EXPECT_FALSE(active(c.win ? "win screen" : "lose screen"));
}

INSTANTIATE_TEST_SUITE_P(WinAndLose, ResultScreen,
                         ::testing::ValuesIn(std::vector<ResultCase>{
                             {"win", true, "we are in the   <color=green>WIN STATE</color>",
                              ProgressionStatus::complete, "Game WIN Game_TimeMode_State LEVEL 2 SUBLevel1"},
                             {"lose", false, "we are in the   <color=green>GAME OVER STATE</color>",
                              ProgressionStatus::fail,
                              "Game Over Game_TimeMode_State  LEVEL  2  SUBLevel  1"},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

// With the progress file gone, the way to the shop must fall back on the level in memory, write it
// to disk again and go on as usual.
TEST_F(FlowScene, AnUnreadableProgressOnTheWayToTheShopKeepsTheLevelInPlay) {
    build({.saved_level = std::pair{1, 2}});
    start_up();
    // The bare pointers are kept to compare identity later: the same objects must still be in
    // place, not equal ones built anew.
    engine::SceneObject* level = gm->Level_In_Game.get();
    engine::SceneObject* sub_level = gm->subLevel_In_Game.get();
    GameManager::transition_To_State(GameManager::Lose_Game_State);
    // The file is removed after the start has read it, so memory holds {1, 2} while the disk holds
    // nothing.
    std::filesystem::remove(world.data().path() / "player.dt");

    GameManager::Current_State->execute_GO_Shop(GameManager::Players_Instances);
    EXPECT_EQ(log->count("the progress file was missing or unreadable on the way to the shop: level 1, "
                         "sub-level 2 written back"),
              1);
    EXPECT_EQ(std::pair(GameManager::m_Level_Id, GameManager::m_Sub_Level_Id), std::pair(1, 2));
    // The disk agrees with the level in play again, rather than holding a first start's 0, 0.
    const auto saved = SaveSystem::Load_Player_Level();
    // A failed load has to stop the test here, because the next line reads through the result.
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::pair(saved->Level_Id, saved->Sub_Level_Id), std::pair(1, 2));
    EXPECT_EQ(caption(), "Level : 2");
    // One frame is run before comparing, so that a level swap put off to the next frame would show
    // as well.
    step();
    EXPECT_EQ(gm->Level_In_Game.get(), level);
    EXPECT_EQ(gm->subLevel_In_Game.get(), sub_level);
    EXPECT_EQ(player(0).lose_to_shop, 1) << "the players are prepared all the same";
}

} // namespace
