// Level progression: the level placed at start-up, the progress of won matches, the caption.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "flow_scene.h"

using namespace flowtest;

namespace {

struct StartCase {
    const char* name;
    // An empty optional means that no record exists on disk, which differs from a saved (0, 0):
    // only the missing record turns the tutorial on.
    std::optional<std::pair<int, int>> saved;
    int level_id, sub_level_id;
    const char* caption;
    int marks;
    bool tutorial;
};

// Gives GoogleTest a readable value for failure messages; without it the struct would be printed
// as bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelStartUp : public FlowScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStartUp, PlacesTheSavedLevelAndCaptionsIt) {
    const StartCase& c = GetParam();
    // The catalogue holds three levels, indices 0 to 2, so saved levels 3 and 11 exercise the
    // range beyond it.
    build({.levels = 3, .saved_level = c.saved});
    start_up();

    EXPECT_EQ(GameManager::m_Level_Id, c.level_id);
    EXPECT_EQ(GameManager::m_Sub_Level_Id, c.sub_level_id);
    EXPECT_EQ(GameManager::Tutorial_state, c.tutorial);
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(marks_lit(), c.marks);

    // Inside the catalogue the entry is the level index; beyond it one random entry serves both.
    const std::string level = gm->Level_In_Game->name();
    // rfind with position 0 can match only at the start of the name, making this a prefix check.
    // It must stop the test on failure, because stoi below relies on digits following those six
    // characters.
    ASSERT_EQ(level.rfind("Level ", 0), 0u);
    const int entry = std::stoi(level.substr(6));
    // Beyond the catalogue the entry is random, so only its range can be checked. Saved level 11
    // may give "Level 2", and the sub-level must then be "Level 2 / Sub 3", from that same entry.
    if (c.level_id < 3) {
        EXPECT_EQ(entry, c.level_id);
    }
    EXPECT_GE(entry, 0);
    EXPECT_LT(entry, 3);
    EXPECT_EQ(gm->subLevel_In_Game->name(), level + " / Sub " + std::to_string(c.sub_level_id));
}

// The caption shows the index plus one, so the highest usable index is INT_MAX - 1, whose caption
// is exactly 2147483647. A saved INT_MAX is lowered by one to keep that sum inside an int.
// Sub-levels are held to 0 through 3, so 7 becomes 3 and -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, LevelStartUp,
                         ::testing::ValuesIn(std::vector<StartCase>{
                             {"first_start", std::nullopt, 0, 0, "Level : 1", 0, true},
                             {"saved_inside", std::pair(1, 2), 1, 2, "Level : 2", 2, false},
                             {"saved_last_entry", std::pair(2, 0), 2, 0, "Level : 3", 0, false},
                             {"saved_at_catalogue_size", std::pair(3, 1), 3, 1, "Level : 4", 1, false},
                             {"saved_far_beyond", std::pair(11, 3), 11, 3, "Level : 12", 3, false},
                             // Values the game cannot use start from the nearest ones it can.
                             {"sub_level_7", std::pair(1, 7), 1, 3, "Level : 2", 3, false},
                             {"sub_level_minus_1", std::pair(2, -1), 2, 0, "Level : 3", 0, false},
                             {"level_minus_1", std::pair(-1, 1), 0, 1, "Level : 1", 1, false},
                             {"level_int_min", std::pair(INT_MIN, INT_MIN), 0, 0, "Level : 1", 0, false},
                             {"level_int_max", std::pair(INT_MAX, 3), INT_MAX - 1, 3, "Level : 2147483647", 3,
                              false},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

// Each row wins one match (or loses one) and then runs what the next fade runs.
struct WinRow {
    // The ids, change flags, caption and marks are the values expected right after the save; the
    // mode, scenery names and opponents are those expected once level_type has run.
    bool won;
    int level_id, sub_level_id;
    bool change_level, change_sub_level;
    const char* caption;
    int marks;
    const char* next_state;
    const char *level, *sub_level;
    bool opponents_shown;
};

// The rows form one continuous run and can't be reordered, since each starts from the progress the
// previous one left. A win at (0, 3) carries over to (1, 0), because a level has four sub-levels.
TEST_F(FlowScene, SaveProgressionThroughAWholeLevel) {
    build();
    start_up();
    const std::vector<WinRow> rows = {
        {false, 0, 0, false, false, "Level : 1", 0, "Game_NormalMode_State", "Level 0", "Level 0 / Sub 0",
         true},
        {true, 0, 1, false, true, "Level : 1", 1, "Game_TimeMode_State", "Level 0", "Level 0 / Sub 1", true},
        {true, 0, 2, false, true, "Level : 1", 2, "Game_NormalMode_State", "Level 0", "Level 0 / Sub 2",
         true},
        {true, 0, 3, false, true, "Level : 1", 3, "Game_BonusMode_State", "Level 0", "Level 0 / Sub 3",
         false},
        {true, 1, 0, true, true, "Level : 2", 0, "Game_NormalMode_State", "Level 1", "Level 1 / Sub 0", true},
        {true, 1, 1, false, true, "Level : 2", 1, "Game_TimeMode_State", "Level 1", "Level 1 / Sub 1", true},
    };
    auto* ambience = scene().find_object_of_type<Global_sound_Ambiance>()->audio_source;
    for (size_t r = 0; r < rows.size(); ++r) {
        const WinRow& row = rows[r];
        SCOPED_TRACE(r);
        // These handles don't keep the objects alive: they test false once the object is freed.
        // That lets the checks below tell a replaced object that is merely switched off from one
        // that is gone.
        engine::Ref<engine::SceneObject> level_before = gm->Level_In_Game;
        engine::Ref<engine::SceneObject> sub_before = gm->subLevel_In_Game;

        if (row.won) GameManager::Save_Progression();
        EXPECT_EQ(GameManager::m_Level_Id, row.level_id);
        EXPECT_EQ(GameManager::m_Sub_Level_Id, row.sub_level_id);
        EXPECT_EQ(gm->Change_Level, row.change_level);
        EXPECT_EQ(gm->Change_SubLevel, row.change_sub_level);
        EXPECT_EQ(caption(), row.caption);
        EXPECT_EQ(marks_lit(), row.marks);
        const auto saved = SaveSystem::Load_Player_Level();
        ASSERT_TRUE(saved);
        EXPECT_EQ(std::pair(saved->Level_Id, saved->Sub_Level_Id), std::pair(row.level_id, row.sub_level_id));
        // Nothing is replaced until the next fade runs level_type.
        EXPECT_EQ(gm->Level_In_Game, level_before.get());
        EXPECT_EQ(gm->subLevel_In_Game, sub_before.get());

        // Called directly in place of a whole fade. It uses up both change flags, so running it
        // again without a new win would replace nothing.
        gm->level_type();
        EXPECT_FALSE(gm->Change_Level);
        EXPECT_FALSE(gm->Change_SubLevel);
        EXPECT_STREQ(GameManager::Next_State->name(), row.next_state);
        EXPECT_EQ(gm->Level_In_Game->name(), row.level);
        EXPECT_EQ(gm->subLevel_In_Game->name(), row.sub_level);
        EXPECT_EQ(gm->subLevel_In_Game == sub_before.get(), !row.won) << "a loss keeps the same sub-level";
        EXPECT_FALSE(sub_before && row.won) << "the old sub-level goes at once";
        // Players 0 and 2 are the opponents. The bonus row hides them and the row after it expects
        // them back, so level_type has to switch them on as well as off.
        EXPECT_EQ(player(0).object().active_self(), row.opponents_shown);
        EXPECT_EQ(player(2).object().active_self(), row.opponents_shown);
        EXPECT_TRUE(player(1).object().active_self());

        if (!row.change_level) {
            EXPECT_EQ(gm->Level_In_Game, level_before.get());
            continue;
        }
        // The old scenery is switched off at once and freed a second later; the ambience fades out
        // meanwhile, then back in once the new level is in place.
        ASSERT_TRUE(level_before);
        EXPECT_FALSE(level_before->active_self());
        // The volume is read before any frame runs, while it is still at full level, and serves as
        // the reference for both the fade-out and the return.
        const float volume = ambience->volume();
        // At 0.9 seconds the old level still exists and the sound is below a tenth of its volume.
        // At 1.1 the level is freed, and by 2.1 the sound must be back at its starting volume.
        run_for(0.9f);
        EXPECT_TRUE(level_before);
        EXPECT_LT(ambience->volume(), 0.1f * volume);
        run_for(0.2f);
        EXPECT_FALSE(level_before);
        run_for(1.0f);
        EXPECT_FLOAT_EQ(ambience->volume(), volume);
    }
}

// The last level index has no next one: winning there replays its last sub-level.
TEST_F(FlowScene, ProgressStopsAtTheLastLevelWithoutRunningPastAnInt) {
    // Starting at sub-level 2 lets the first win still advance to 3. The second and third wins
    // then find no further level and must leave both the ids and the saved record unchanged.
    build({.levels = 3, .saved_level = std::pair(INT_MAX - 1, 2)});
    start_up();
    for (int win = 0; win < 3; ++win) {
        SCOPED_TRACE(win);
        GameManager::Save_Progression();
        EXPECT_EQ(std::pair(GameManager::m_Level_Id, GameManager::m_Sub_Level_Id), std::pair(INT_MAX - 1, 3));
        EXPECT_EQ(caption(), "Level : 2147483647");
        const auto saved = SaveSystem::Load_Player_Level();
        ASSERT_TRUE(saved);
        EXPECT_EQ(std::pair(saved->Level_Id, saved->Sub_Level_Id), std::pair(INT_MAX - 1, 3));
    }
    EXPECT_FALSE(gm->Change_Level);
}

TEST_F(FlowScene, ReloadOnTheWayToTheShopTakesTheSavedProgress) {
    build();
    start_up();
    // Writing the record directly leaves the ids in memory at (0, 0), so the values seen
    // afterwards can only have come from the reload.
    SaveSystem::Save_Player_Levels(2, 3);
    gm->Data_Player();
    EXPECT_EQ(GameManager::m_Level_Id, 2);
    EXPECT_EQ(GameManager::m_Sub_Level_Id, 3);
    EXPECT_EQ(caption(), "Level : 3");
    EXPECT_EQ(marks_lit(), 3);
    EXPECT_EQ(gm->Level_In_Game->name(), "Level 0") << "the scene waits for the next level_type";
}

TEST_F(FlowScene, CaptionMarksTheSubLevelsWonBefore) {
    auto& c = scene().create_object("caption").add_component<World_Level_Controller>();
    c.Level_N = &scene().create_object("text").add_component<engine::Text>();
    for (int i = 0; i < 3; ++i)
        c.images.push_back(&scene().create_object("mark"));
    struct Case {
        int level, sub_level;
        const char* text;
        std::vector<bool> marks;
    };
    // Both arguments count from 1, and the number of lit marks is the sub-level minus one: (3, 2)
    // lights one, (12, 4) all three. The last row follows a fully lit one, so the call must switch
    // marks off as well as on.
    for (const Case& k : std::vector<Case>{{1, 1, "Level : 1", {false, false, false}},
                                           {3, 2, "Level : 3", {true, false, false}},
                                           {3, 3, "Level : 3", {true, true, false}},
                                           {12, 4, "Level : 12", {true, true, true}},
                                           {5, 1, "Level : 5", {false, false, false}}}) {
        SCOPED_TRACE(k.text + std::to_string(k.sub_level));
        c.setWorld_ui(k.level, k.sub_level);
        EXPECT_EQ(c.Level_N->text, k.text);
        std::vector<bool> lit;
        for (auto* m : c.images)
            lit.push_back(m->active_self());
        EXPECT_EQ(lit, k.marks);
    }
}

} // namespace
