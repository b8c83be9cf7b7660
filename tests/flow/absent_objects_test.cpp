// A scene missing an object the game manager cannot do without says which, instead of crashing.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/core/check.h"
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

} // namespace
