// tossball --inspect-save: a save as one JSON object, or the reason it is not a save.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/inspect_save.h"
#include "save/SaveSystem.h"
#include "save_test_support.h"

using namespace save_test;

// Runs the --inspect-save entry point in process and judges it by its exit status and by the text
// it sends to stdout and stderr. The first tests read files kept with the tests, which fixes the
// exact output for known contents. The last one lets SaveSystem write a set of files first and
// then inspects those, so it also ties the defaults to what the tool shows. Capturing has to start
// before the call, and the captured text has to be fetched before the next capture starts.
TEST(InspectSave, PrintsClassLibraryAndMembersWithGridsAsRows) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = app::inspect_save_main(test_file("vectors/Items.dt"));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    // The single newline ends the output, so the JSON sits on one line and scripts can read it as
    // such.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    const auto json = nlohmann::json::parse(out);
    EXPECT_EQ(json["class"], "Player_Data_Items");
    EXPECT_EQ(json["library"], kVectorLibrary);
    ASSERT_EQ(json["members"]["Ball_State"].size(), 27u);
    // A grid row prints as [index, owned]: row 4 of this vector is owned and gives [4,1], row 5 is
    // not and gives [5,0].
    EXPECT_EQ(json["members"]["Ball_State"][4], nlohmann::json::array({4, 1}));
    EXPECT_EQ(json["members"]["Ball_State"][5], nlohmann::json::array({5, 0}));
    EXPECT_EQ(json["members"]["Clothes_State"][8], nlohmann::json::array({8, 1}));
}

TEST(InspectSave, PrintsIntMembersInFieldOrder) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(app::inspect_save_main(test_file("vectors/shop.dt")), 0);
    // Compared as raw text because parsing into nlohmann::json sorts the keys. Character_Skin_Id
    // must stay before Ball_Skin_Id, which sorting would swap.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("{\"class\":\"Player_Data_Shop\",\"library\":\"") + kVectorLibrary +
                  "\",\"members\":{\"Character_Skin_Id\":5,\"Ball_Skin_Id\":17}}\n");
}

TEST(InspectSave, SaysWhyAFileIsNotASave) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"vectors/README.md", "not a valid save file: at byte 0: expected the serialization header"},
        {"vectors/missing.dt", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = app::inspect_save_main(test_file(c.file));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        // A refused file leaves stdout empty, so a reader of the JSON never gets half an object.
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

class InspectFreshStart : public save_test::SaveFolderTest {};

TEST_F(InspectFreshStart, ShowsTheDefaultsOfAllFiveFiles) {
    // What the game leaves after its first start: three defaults from the loads, the shop's
    // default grids and the player's consent choice.
    SaveSystem::Load_Player_Level();
    SaveSystem::Load_Player_Shop();
    SaveSystem::Load_Currency_Count();
    // 27 and 9 are the row counts of Ball_State and Clothes_State, as the sizes checked below
    // show.
    SaveSystem::Save_Player_items_stat(27, 9);
    std::optional<Gdpr_Data> gdpr;
    SaveSystem::Save_GDPR(1, gdpr);

    const struct {
        const char* file;
        const char* members;
    } cases[] = {
        {"/player.dt", R"({"Level_Id":0,"Sub_Level_Id":0})"},
        {"/shop.dt", R"({"Character_Skin_Id":1,"Ball_Skin_Id":1})"},
        {"/Currency.dt", R"({"Currency_Count":0})"},
        {"/gdpr.dt", R"({"Granted":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        EXPECT_EQ(app::inspect_save_main(file(c.file)), 0);
        // ordered_json keeps the keys in the order they were printed, so the dump can be compared
        // with a literal in field order.
        const auto json = nlohmann::ordered_json::parse(testing::internal::GetCapturedStdout());
        EXPECT_EQ(json["library"], std::string(save::kSaveLibraryName));
        EXPECT_EQ(json["members"].dump(), c.members);
    }

    // Items.dt stands apart from the table because its 36 rows would make an unreadable literal;
    // sizes and sample rows are checked instead.
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::inspect_save_main(file("/Items.dt")), 0);
    const auto items = nlohmann::json::parse(testing::internal::GetCapturedStdout());
    EXPECT_EQ(items["class"], "Player_Data_Items");
    ASSERT_EQ(items["members"]["Ball_State"].size(), 27u);
    ASSERT_EQ(items["members"]["Clothes_State"].size(), 9u);
    // By default the first ball is owned, while the last clothes row, 8, is not.
    EXPECT_EQ(items["members"]["Ball_State"][0], nlohmann::json::array({0, 1}));
    EXPECT_EQ(items["members"]["Clothes_State"][8], nlohmann::json::array({8, 0}));
}
