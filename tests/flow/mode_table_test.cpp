// The mode table: every sub-level plays one mode, every row is bound to a state of its own, and
// pausing a match of any mode and giving it up leaves nothing of it running.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/Match_Modes.h"
#include "flow_scene.h"
#include "save/save_ranges.h"
#include "ui/Pause_Menu.h"

using namespace flowtest;

namespace {

TEST_F(FlowScene, EachSubLevelPlaysOneModeAndEachRowHasAStateOfItsOwn) {
    const auto rows = match_modes::rows();
    for (int sub = 0; sub < save::kSubLevelsPerLevel; ++sub) {
        int claimed = 0;
        for (const Match_Mode& mode : rows)
            claimed += mode.plays_sub_level(sub) ? 1 : 0;
        EXPECT_EQ(claimed, 1) << "sub-level " << sub;
        EXPECT_TRUE(match_modes::for_sub_level(sub).plays_sub_level(sub)) << "sub-level " << sub;
    }
    std::set<std::string> keys;
    std::set<int> panels;
    for (const Match_Mode& mode : rows) {
        SCOPED_TRACE(mode.state);
        EXPECT_NE(mode.sub_levels & ((1u << save::kSubLevelsPerLevel) - 1), 0u) << "no sub-level plays it";
        EXPECT_TRUE(keys.insert(mode.tutorial_key).second) << "its first-play flag is another mode's";
        EXPECT_TRUE(panels.insert(mode.tutorial_panel).second) << "its tutorial panel is another mode's";
    }

    build();
    start_up();
    EXPECT_GT(Ui_Manager::instance->Tutorials.size(), static_cast<size_t>(*panels.rbegin()));
    std::set<const Game_Base_State*> states;
    for (const Match_Mode& mode : rows) {
        SCOPED_TRACE(mode.state);
        const Game_Base_State* state = match_modes::state_of(mode);
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(state->name(), mode.state) << "bound to another mode's state";
        EXPECT_EQ(match_modes::find(state->name()), &mode);
        EXPECT_TRUE(states.insert(state).second);
    }
    // The menu is on show.
    for (const Game_Base_State* other :
         {GameManager::Current_State, GameManager::win_state(), GameManager::lose_state()}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(match_modes::find(other->name())) << other->name() << " is no mode";
    }

    // Each row's states are forgotten with the manager that made them.
    scene().destroy(gm->object());
    step();
    for (const Match_Mode& mode : rows)
        EXPECT_EQ(match_modes::state_of(mode), nullptr) << mode.state;
}

// A match of each mode is paused, then given up from the pause. Its clock (the timed mode's
// countdown) waits while paused and is gone with the match: run on under the menu it would decide
// the match there, the human being ahead.
class PausedMode : public FlowScene, public ::testing::WithParamInterface<const Match_Mode*> {};

TEST_P(PausedMode, WaitsWhilePausedAndLeavesNothingRunningOnceGivenUp) {
    const Match_Mode& mode = *GetParam();
    build({.saved_level = std::pair{0, 0}, .max_time = 3.0f});
    auto& pause = scene().create_object("pause").add_component<Pause_Menu>();
    start_up();
    Game_Base_State* state = match_modes::state_of(mode);
    const Mode_Binding& binding = match_modes::binding_of(mode);
    play(state);
    player(1).score = 3;
    run_for(0.5f);
    ASSERT_EQ(GameManager::Current_State, state);
    const engine::RoutineHandle* clock = binding.clock ? binding.clock(*state) : nullptr;
    if (clock) {
        ASSERT_TRUE(world->routines().is_running(*clock));
    }
    const std::string shown = Ui_Manager::instance->timer_txt->text;

    pause.Pause();
    ASSERT_TRUE(pause.paused());
    run_for(4.0f);
    EXPECT_EQ(GameManager::Current_State, state);
    EXPECT_FALSE(GameManager::WinnerGame);
    if (clock) {
        EXPECT_TRUE(world->routines().is_running(*clock)) << "paused, not stopped";
        EXPECT_EQ(Ui_Manager::instance->timer_txt->text, shown);
    }

    pause.Home();
    EXPECT_FALSE(pause.paused());
    EXPECT_TRUE(GameManager::WinnerGame) << "decided, with nobody as the winner";
    EXPECT_EQ(GameManager::Winner_Id, -1);
    if (clock) {
        EXPECT_FALSE(world->routines().is_running(*clock));
    }
    run_for(1.5f);
    EXPECT_STREQ(GameManager::Current_State->name(), "Game_MainMenu_State");
    EXPECT_EQ(world->routines().count(gm), 0u) << "something of the match runs on in the menu";
    run_for(4.0f);
    EXPECT_STREQ(GameManager::Current_State->name(), "Game_MainMenu_State");
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(log->count("we are in the   <color=green>WIN STATE</color>"), 0);
    EXPECT_EQ(log->count("we are in the   <color=green>GAME OVER STATE</color>"), 0);
    EXPECT_TRUE(events_of(engine::sdk::ProgressionStatus::complete).empty());
    EXPECT_TRUE(events_of(engine::sdk::ProgressionStatus::fail).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PausedMode, ::testing::ValuesIn([] {
                             std::vector<const Match_Mode*> rows;
                             for (const Match_Mode& mode : match_modes::rows())
                                 rows.push_back(&mode);
                             return rows;
                         }()),
                         [](const auto& p) {
                             const std::string name = p.param->state; // Game_<Name>_State
                             return name.substr(5, name.size() - 11);
                         });

} // namespace
