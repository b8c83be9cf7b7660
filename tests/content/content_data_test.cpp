// The designer files: the shipped ones meet the game's needs, and each kind of mistake is refused
// with a message that names the file, the entry and the problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "content/assets.h"
#include "content/data_entry.h"
#include "content/data_error.h"
#include "content/game_data.h"
#include "support/temp_dir.h"

using nlohmann::json;

namespace {

// Reads one designer file from the assets folder into plain JSON that a test can spoil before
// parsing. The file name goes in twice, once inside the path and once as the bare name, and the
// bare name is what the tests later expect from DataError::file().
json shipped(const std::string& file) {
    return content::DataEntry::read_file(content::assets_dir() + "/" + file, file);
}

// Loads the whole shipped folder through the same entry point as the game, so a file that fails
// its own check ends this test with an exception before any expectation runs. The minimums here
// are needs of the game; the exact counts must be changed together with the data.
TEST(ShippedContent, HasWhatTheGameNeeds) {
    const content::GameData d = content::load_game_data(content::assets_dir());
    ASSERT_GE(d.levels.size(), 3u);
    // A set keeps one copy of equal colour triples, so its size equals the number of levels only
    // if no two levels share a ground colour. With three levels of which two look alike it would
    // hold 2 against 3.
    std::set<std::tuple<float, float, float>> grounds;
    for (const auto& level : d.levels) {
        EXPECT_GE(level.sub_levels.size(), 4u) << level.info.level_name;
        EXPECT_FALSE(level.decorations.empty()) << level.info.level_name;
        grounds.insert({level.ground.r, level.ground.g, level.ground.b});
    }
    EXPECT_EQ(grounds.size(), d.levels.size()) << "every level has its own colours";

    // This has to be a fatal check, because the next lines index outfits 0 and 1 directly.
    ASSERT_EQ(d.outfits.size(), 10u);
    // Outfits 0 and 1 both dress the player in nothing. A case in the table below gives outfit 1
    // some parts and expects a refusal.
    EXPECT_TRUE(d.outfits[0].parts.empty());
    EXPECT_TRUE(d.outfits[1].parts.empty());
    EXPECT_EQ(d.balls.size(), 28u);
    EXPECT_GE(d.identities.size(), 8u);
    EXPECT_EQ(d.character.path_points.size(), 5u);
    EXPECT_GE(d.character.flight_effects.size(), 3u);
    // Fatal for the same reason: the loop compares each position with the first one. Only z is
    // compared, so the three may differ in x and still stand in a row.
    ASSERT_EQ(d.scene.spawn_positions.size(), 3u);
    for (const auto& p : d.scene.spawn_positions)
        EXPECT_FLOAT_EQ(p.z, d.scene.spawn_positions[0].z) << "side by side";
    EXPECT_EQ(d.scene.sub_level_marks, 3);
    // An empty result from validate() means the animation graph has nothing to complain about.
    EXPECT_TRUE(d.animation.validate().empty());
}

// One deliberate mistake: which file it goes into, how the JSON is changed, and what the resulting
// DataError has to say about it.
struct BadData {
    const char* what;
    const char* file;
    // Changes the JSON in place. The test hands it a freshly read copy, so a case never sees the
    // damage done by another.
    std::function<void(json&)> spoil;
    // Compared in full, unlike the problem text. For a missing field the entry is the object that
    // lacks it, such as identities[2], while a wrong value is named down to the field, such as
    // outfits[3].id.
    const char* entry;   // DataError::entry()
    // Only a fragment is searched for, so the rest of the wording may change without touching the
    // table.
    const char* problem; // part of DataError::problem()
};

// The lambdas reach into the shipped data by fixed index, so they depend on its shape. Erasing
// sub-level 3 of levels[1] gives "has 3 sub-levels" only while that level ships with exactly four,
// and erasing path point 4 leaves the even count 4 only while there are five. A designer who adds
// entries there has to adjust these cases too.
const BadData kBadData[] = {
    {"a level with three sub-levels", "levels.json", [](json& j) { j["levels"][1]["sub_levels"].erase(3); },
     "levels[1].sub_levels", "has 3 sub-levels, a level needs at least 4"},
    {"no levels at all", "levels.json", [](json& j) { j["levels"] = json::array(); }, "levels",
     "needs at least 1"},
    {"a target on the ground", "levels.json",
     [](json& j) { j["levels"][0]["sub_levels"][2]["target"]["stand_height"] = 0; },
     "levels[0].sub_levels[2].target.stand_height", "raised"},
    {"an unknown shape", "levels.json", [](json& j) { j["levels"][2]["decorations"][0]["shape"] = "cone"; },
     "levels[2].decorations[0].shape", "\"cone\" is not a shape"},
    {"a position of two numbers", "levels.json",
     [](json& j) {
         // The braces build a JSON array of two numbers, one short of x, y and z.
         j["levels"][0]["sub_levels"][0]["obstacles"][0]["position"] = {1, 2};
     },
     "levels[0].sub_levels[0].obstacles[0].position", "three numbers"},
    {"a path with an even number of points", "character.json", [](json& j) { j["path_points"].erase(4); },
     "path_points", "has 4 points, a path needs an odd number"},
    {"a ball with two flight effects", "character.json",
     [](json& j) {
         // The right side is built from copies of the first two effects before the assignment
         // replaces the list they came from, so the list ends up with two entries, one below the
         // minimum of three.
         j["ball"]["flight_effects"] = {j["ball"]["flight_effects"][0], j["ball"]["flight_effects"][1]};
     },
     "ball.flight_effects", "needs at least 3"},
    {"an identity without a name", "identities.json",
     [](json& j) { j["identities"][2].erase("Player_name"); }, "identities[2]",
     "missing field \"Player_name\""},
    {"an identity without a flag", "identities.json", [](json& j) { j["identities"][5].erase("flag"); },
     "identities[5]", "missing field \"flag\""},
    {"two identities of one name", "identities.json",
     [](json& j) { j["identities"][3]["Player_name"] = j["identities"][0]["Player_name"]; },
     "identities[3].Player_name", "is used by another identity"},
    {"a single identity for two opponents", "identities.json",
     [](json& j) { j["identities"] = json::array({j["identities"][0]}); }, "identities", "needs at least 2"},
    {"outfit ids out of order", "outfits.json", [](json& j) { j["outfits"][3]["id"] = 7; }, "outfits[3].id",
     "ids must run 0, 1, 2"},
    {"the default outfit dresses the player", "outfits.json",
     [](json& j) { j["outfits"][1]["parts"] = j["outfits"][2]["parts"]; }, "outfits[1].parts",
     "wear nothing"},
    {"a colour that is not one", "balls.json",
     [](json& j) { j["balls"][4]["paint"]["colors"][0] = "#12345"; }, "balls[4].paint.colors[0]",
     "is not a colour"},
    {"an unknown ball pattern", "balls.json", [](json& j) { j["balls"][6]["paint"]["pattern"] = "plaid"; },
     "balls[6].paint.pattern", "\"plaid\" is not a pattern"},
    {"an obstacle motion nobody knows", "levels.json",
     [](json& j) { j["levels"][0]["sub_levels"][1]["obstacles"][0]["motion"] = "wobble"; },
     "levels[0].sub_levels[1].obstacles[0].motion", "\"wobble\", an obstacle's motion is"},
    {"a target that spins", "levels.json",
     [](json& j) { j["levels"][0]["sub_levels"][1]["target"]["motion"] = "spin"; },
     "levels[0].sub_levels[1].target.motion", "a target's motion is slide or none"},
    {"a level whose targets all stand still", "levels.json",
     [](json& j) {
         // The rule is satisfied by a single moving target in the level, so each sub-level's
         // target has to be stopped before the check can complain. The error names the list, as no
         // one sub-level is to blame.
         for (auto& sub : j["levels"][1]["sub_levels"])
             sub["target"]["motion"] = "none";
     },
     "levels[1].sub_levels", "no sub-level has a moving target"},
    {"a level without a swing", "levels.json",
     [](json& j) {
         // One remaining swing anywhere in the level would satisfy the rule, so the loop goes
         // through the obstacles of each sub-level. Other motions are left alone to keep this the
         // only mistake.
         for (auto& sub : j["levels"][2]["sub_levels"])
             for (auto& o : sub["obstacles"])
                 if (o["motion"] == "swing") o["motion"] = "none";
     },
     "levels[2].sub_levels", "no obstacle of the level has the motion swing"},
    {"four motivational messages", "scene.json",
     [](json& j) { j["motivation"] = json(j["motivation"].begin(), j["motivation"].begin() + 4); },
     "motivation", "at least 5"},
    {"a message without its colour", "scene.json", [](json& j) { j["motivation"][2].erase("color"); },
     "motivation[2]", "color"},
    {"two spawn positions", "scene.json", [](json& j) { j["spawn_positions"].erase(2); }, "spawn_positions",
     "exactly three"},
    {"an empty effect pool", "scene.json", [](json& j) { j["effect_pools"][1]["size"] = 0; },
     "effect_pools[1].size", "at least 1 copy"},
    {"two pools of one tag", "scene.json",
     [](json& j) { j["effect_pools"][1]["tag"] = j["effect_pools"][0]["tag"]; }, "effect_pools[1].tag",
     "already the tag of another pool"},
    {"a text where a number belongs", "scene.json", [](json& j) { j["ambience"]["volume"] = "loud"; },
     "ambience.volume", "should be a number, is a text"},
    {"a throw that never releases", "animation.json",
     [](json& j) {
         // Erasing by key does nothing when the key is absent, so states without events pass
         // through unchanged.
         for (auto& s : j["states"])
             s.erase("events");
     },
     "states", "\"testUniformShoot\""},
    {"no Restart trigger", "animation.json",
     [](json& j) {
         // The first transition is removed along with the trigger, and the complaint is still
         // expected to be about the trigger list.
         j["triggers"] = {"Shoot", "win", "lose"};
         j["transitions"].erase(0);
     },
     "triggers", "lacks the trigger \"Restart\""},
    {"a transition to a missing state", "animation.json", [](json& j) { j["transitions"][3]["to"] = "Jump"; },
     "", "Jump"},
    {"a resting state that is not idle", "animation.json", [](json& j) { j["states"][0]["tag"] = "rest"; },
     "states", "\"idle\""},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as BadData. Without it a failing case would be printed as raw bytes instead of its
// description.
void PrintTo(const BadData& c, std::ostream* os) {
    *os << c.what;
}

class BadDataTest : public ::testing::TestWithParam<BadData> {};

// Each table row runs as its own test: read the shipped file, spoil it, parse it, then compare the
// parts of the error. Because the unspoiled file is accepted by the test above, a refusal here
// comes from the one change.
TEST_P(BadDataTest, IsRefusedNamingFileEntryAndProblem) {
    const BadData& c = GetParam();
    json j = shipped(c.file);
    c.spoil(j);
    const std::string file = c.file;
    // Picks the parser by file name. A name that matches no branch parses nothing and ends up at
    // the "accepted" failure, so a new file in the table needs a branch here.
    auto parse = [&] {
        if (file == "levels.json")
            content::parse_levels(j);
        else if (file == "character.json")
            content::parse_character(j);
        else if (file == "identities.json")
            content::parse_identities(j);
        else if (file == "outfits.json")
            content::parse_outfits(j);
        else if (file == "balls.json")
            content::parse_balls(j);
        else if (file == "scene.json")
            content::parse_scene(j);
        else if (file == "animation.json")
            content::parse_animation(j);
    };
    try {
        parse();
        // FAIL records a fatal failure and returns; it throws nothing, so the handler below is not
        // entered. An exception of another type is not caught here either, and GoogleTest reports
        // it as a failure of the case.
        FAIL() << "accepted";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.file(), c.file);
        EXPECT_EQ(e.entry(), c.entry);
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        // Searching backwards from position 0 can match only at the start, so this means "begins
        // with the file name, a colon and a space".
        EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
    }
}

// The descriptions contain spaces, which GoogleTest does not allow in test names, so cases are
// named by position: the first row is case_0. Inserting a row renumbers those after it, which
// matters to anyone filtering by name.
INSTANTIATE_TEST_SUITE_P(Content, BadDataTest, ::testing::ValuesIn(kBadData),
                         [](const auto& param) { return "case_" + std::to_string(param.index); });

TEST(ContentFolder, AMissingOrBrokenFileIsNamed) {
    // The damage is done to a copy of the assets folder, which leaves the shipped files untouched
    // for other tests.
    testsupport::TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(content::assets_dir()))
        std::filesystem::copy(f.path(), dir.path() / f.path().filename());

    // With the other files still in place, the error has to single out balls.json as the one that
    // is gone.
    std::filesystem::remove(dir.path() / "balls.json");
    try {
        content::load_game_data(dir.str());
        FAIL() << "accepted";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.file(), "balls.json");
        EXPECT_NE(e.problem().find("cannot be opened"), std::string::npos);
    }

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader reads it. The text opens an object and an array and closes neither,
    // so the file opens but does not parse.
    std::ofstream(dir.path() / "balls.json") << "{ \"balls\": [ ";
    try {
        content::load_game_data(dir.str());
        FAIL() << "accepted";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.file(), "balls.json");
        EXPECT_NE(e.problem().find("not valid JSON"), std::string::npos);
    }
}

} // namespace
