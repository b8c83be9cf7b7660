// A scene missing an object the game manager cannot do without, or a call that needs a manager in
// a scene without one, says which instead of crashing.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/core/check.h"
#include "players/Player_Controller.h"
#include "support/Match_Port.h"
#include "support/game_world.h"

namespace {

TEST(AbsentObjects, AGameManagerWithoutAUiManagerIsReportedAtItsStart) {
    const auto start_alone = [] {
        testsupport::GameWorld gw;
        gw.scene().create_object("GameManager").add_component<GameManager>();
        gw.step();
    };
    if constexpr (engine::kMisuseStops) {
#if GTEST_HAS_DEATH_TEST
        EXPECT_DEATH(start_alone(), "engine misuse: the game manager starts without a UI manager");
#else
        GTEST_SKIP() << "misuse stops the game here, and this build has no death tests";
#endif
    } else {
        start_alone();
        EXPECT_EQ(GameManager::Current_State, nullptr);
    }
}

// The human player's win saves the progress through the game manager: without one there is no
// progress to move on, and the call is reported, never a dereference of the absent manager.
TEST(AbsentObjects, AWinSavedWithoutAGameManagerIsReported) {
    const auto win_alone = [](testsupport::GameWorld& gw) {
        auto& human = gw.scene().create_object("human").add_component<Player_Controller>();
        human.m_isMainPlayer = true;
        human.PlayerId = 0;
        human.start_routine(human.Player_End_Result(0));
    };
    if constexpr (engine::kMisuseStops) {
#if GTEST_HAS_DEATH_TEST
        EXPECT_DEATH(
            {
                testsupport::GameWorld gw;
                win_alone(gw);
            },
            "engine misuse: the progress is saved without a game manager");
#else
        GTEST_SKIP() << "misuse stops the game here, and this build has no death tests";
#endif
    } else {
        testsupport::GameWorld gw;
        win_alone(gw);
        EXPECT_EQ(gw.log().count("engine misuse: the progress is saved without a game manager"), 1);
        EXPECT_EQ(std::pair(GameManager::m_Level_Id, GameManager::m_Sub_Level_Id), std::pair(0, 0));
    }
}

} // namespace
