// SaveSystem against a real data folder: first start, re-saves, the component hooks and failures.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

#include "platform/core/log.h"
#include "save/SaveSystem.h"
#include "save_test_support.h"

using namespace save_test;

namespace {
// Column 0 holds the row's own index and column 1 is set to 1 for the rows named in `owned`, so
// ownership(9, {0, 8}) marks the first and last of nine items. Column 1 of the other rows is left
// as the IntGrid constructor made it. Each entry of `owned` must be below `rows`.
save::IntGridRef ownership(int rows, std::initializer_list<int> owned) {
    auto grid = std::make_shared<save::IntGrid>(rows, 2);
    for (int i = 0; i < rows; ++i)
        grid->at(i, 0) = i;
    for (int i : owned)
        grid->at(i, 1) = 1;
    return grid;
}

// Sorted because directory_iterator gives no fixed order. The sort compares bytes, so capitals
// come first and an expected list has to read "Currency.dt", "player.dt", "shop.dt".
std::vector<std::string> folder_entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

class SaveSystemTest : public SaveFolderTest {};

TEST_F(SaveSystemTest, FirstStartReportsNoneAndLeavesTheThreeDefaults) {
    std::vector<std::string> shown;
    // The hook holds a reference to a local of this test. The fixture clears the hooks after each
    // test, so a later test cannot call into it.
    save::SaveHooks::set_coins_text = [&](const std::string& text) { shown.push_back(text); };

    // A missing file gives an empty result even where the load writes a default on the way. The
    // default is seen by the next load, which is why the same loads succeed further down.
    EXPECT_FALSE(SaveSystem::Load_Player_Level());
    EXPECT_FALSE(SaveSystem::Load_Player_Shop());
    EXPECT_FALSE(SaveSystem::Load_Currency_Count());
    EXPECT_FALSE(SaveSystem::Load_Player_items_satat());
    EXPECT_FALSE(SaveSystem::Load_Gdpr_data());
    EXPECT_EQ(shown, std::vector<std::string>{"0"});
    // Levels, shop and currency get a default file. The items and the GDPR answer get none, so
    // their loads still report nothing when they are repeated at the end.
    EXPECT_EQ(folder_entries(dir_), (std::vector<std::string>{"Currency.dt", "player.dt", "shop.dt"}));

    const auto levels = SaveSystem::Load_Player_Level();
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->Level_Id, 0);
    EXPECT_EQ(levels->Sub_Level_Id, 0);
    const auto shop = SaveSystem::Load_Player_Shop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->Character_Skin_Id, 1);
    EXPECT_EQ(shop->Ball_Skin_Id, 1);
    const auto coins = SaveSystem::Load_Currency_Count();
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->Currency_Count, 0);
    // One "0" came from the load that found no file and one from the load that read the default,
    // so both paths pass the balance to the hook.
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "0"}));
    EXPECT_FALSE(SaveSystem::Load_Player_items_satat());
    EXPECT_FALSE(SaveSystem::Load_Gdpr_data());
}

TEST_F(SaveSystemTest, EverySaveIsReadBackByItsLoad) {
    auto balls = ownership(27, {0, 3});
    auto clothes = ownership(9, {0, 8});
    ASSERT_TRUE(SaveSystem::Save_Player_Levels(3, 2));
    ASSERT_TRUE(SaveSystem::Save_Player_Shop(4, 9));
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(balls, clothes));
    // One below the cap of 100000000 that a load applies, so this large balance must come back
    // unchanged.
    ASSERT_TRUE(SaveSystem::Save_Currency_Count(99999999));
    std::optional<Gdpr_Data> gdpr;
    ASSERT_TRUE(SaveSystem::Save_GDPR(1, gdpr));

    EXPECT_EQ(SaveSystem::Load_Player_Level()->Sub_Level_Id, 2);
    EXPECT_EQ(SaveSystem::Load_Player_Shop()->Ball_Skin_Id, 9);
    const auto items = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(items);
    // The dereferenced grids are compared by content. The check on `balls` below compares the
    // shared pointers themselves, so equal cells in a separate grid satisfy both.
    EXPECT_EQ(*items->Ball_State, *balls);
    EXPECT_EQ(*items->Clothes_State, *clothes);
    EXPECT_NE(items->Ball_State, balls); // a load hands out grids of its own
    EXPECT_EQ(SaveSystem::Load_Currency_Count()->Currency_Count, 99999999);
    EXPECT_EQ(SaveSystem::Load_Gdpr_data()->Granted, 1);
}

TEST_F(SaveSystemTest, SaveGdprFillsTheCallersReferenceWithWhatItWrote) {
    // Starts at 1 so that the 0 found afterwards can only have been put there by the save.
    std::optional<Gdpr_Data> data_ref = Gdpr_Data(1);
    ASSERT_TRUE(SaveSystem::Save_GDPR(0, data_ref));
    ASSERT_TRUE(data_ref);
    EXPECT_EQ(data_ref->Granted, 0);
    EXPECT_EQ(SaveSystem::Load_Gdpr_data()->Granted, 0);
}

TEST_F(SaveSystemTest, ResavesAreByteIdenticalAndASmallerRecordLeavesNoTail) {
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(ownership(27, {0}), ownership(9, {0})));
    const std::string first = read_bytes(file("/Items.dt"));
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(ownership(27, {0}), ownership(9, {0})));
    EXPECT_EQ(read_bytes(file("/Items.dt")), first);

    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(ownership(2, {0}), ownership(1, {0})));
    const std::string smaller = read_bytes(file("/Items.dt"));
    // This comparison is what exposes a leftover tail: writing the short record over the long one
    // without cutting the file would keep the old size.
    EXPECT_LT(smaller.size(), first.size());
    EXPECT_EQ(smaller.back(), '\x0B');
    EXPECT_EQ(SaveSystem::Load_Player_items_satat()->Ball_State->rows(), 2);
}

TEST_F(SaveSystemTest, AnotherClassInTheFileIsDamagedKeptAsideAndNotOverwritten) {
    // Both files hold complete, readable records that belong under another name. The loads
    // therefore have to compare the class in the record with the one they expect, not just decode
    // the bytes.
    write_bytes(file("/player.dt"), vector_bytes("gdpr.dt"));
    write_bytes(file("/Currency.dt"), vector_bytes("shop.dt"));
    // A missing balance file sends "0" to the hook, but a damaged one must send nothing, so a flag
    // is enough here.
    bool shown = false;
    save::SaveHooks::set_coins_text = [&](const std::string&) { shown = true; };
    engine::ScopedLogCapture log;

    EXPECT_FALSE(SaveSystem::Load_Player_Level());
    EXPECT_FALSE(SaveSystem::Load_Currency_Count());
    EXPECT_FALSE(shown);
    EXPECT_EQ(read_bytes(file("/player.dt")), vector_bytes("gdpr.dt")); // no default over it
    EXPECT_EQ(read_bytes(file("/player.dt.corrupt")), vector_bytes("gdpr.dt"));
    EXPECT_EQ(read_bytes(file("/Currency.dt.corrupt")), vector_bytes("shop.dt"));
    EXPECT_TRUE(
        log->contains("Save file " + file("/player.dt") +
                      " is damaged (it holds a Gdpr_Data record, not a Player_Data_Levels); a copy is "
                      "kept as " +
                      file("/player.dt.corrupt")));
    EXPECT_EQ(log->count("is damaged"), 2);
}

TEST_F(SaveSystemTest, AFileThatCannotBeDecodedIsCopiedAsideAndKept) {
    // The same 40 bytes go into all five files, so each load meets a record that breaks off early,
    // whichever class it expects.
    const std::string damaged = vector_bytes("shop.dt").substr(0, 40);
    for (const char* name : {"/player.dt", "/shop.dt", "/Items.dt", "/Currency.dt", "/gdpr.dt"}) {
        SCOPED_TRACE(name);
        write_bytes(file(name), damaged);
    }
    engine::ScopedLogCapture log;

    EXPECT_FALSE(SaveSystem::Load_Player_Level());
    EXPECT_FALSE(SaveSystem::Load_Player_Shop());
    EXPECT_FALSE(SaveSystem::Load_Player_items_satat());
    EXPECT_FALSE(SaveSystem::Load_Currency_Count());
    EXPECT_FALSE(SaveSystem::Load_Gdpr_data());

    for (const char* name : {"/player.dt", "/shop.dt", "/Items.dt", "/Currency.dt", "/gdpr.dt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_bytes(file(name)), damaged);
        EXPECT_EQ(read_bytes(file(std::string(name) + ".corrupt")), damaged);
        // The result is used as an index into the captured lines, so the check that it is not
        // negative has to stop the test before the level is read.
        const int at = log->find(file(name) + " is damaged");
        ASSERT_GE(at, 0);
        EXPECT_EQ(log->lines()[static_cast<size_t>(at)].level, engine::LogLevel::error);
    }
}

TEST_F(SaveSystemTest, EmptyAndOversizedFilesAreDamagedToo) {
    // An empty file is not the same as a missing one: it is reported as damage and copied aside,
    // while a missing file counts as a first start.
    write_bytes(file("/gdpr.dt"), "");
    // One byte over the limit, which the log line gives as 8192. The size check at the end shows
    // that the refused file stays in place at its full length.
    write_bytes(file("/player.dt"), std::string(save::kMaxSaveFileBytes + 1, 'x'));
    engine::ScopedLogCapture log;

    EXPECT_FALSE(SaveSystem::Load_Gdpr_data());
    EXPECT_FALSE(SaveSystem::Load_Player_Level());
    EXPECT_TRUE(exists("/gdpr.dt.corrupt"));
    EXPECT_TRUE(log->contains("larger than 8192 bytes"));
    EXPECT_EQ(std::filesystem::file_size(file("/player.dt")), save::kMaxSaveFileBytes + 1);
}

// ---- the components behind the hooks -------------------------------------------------------

TEST_F(SaveSystemTest, CoinDisplayShowsTheBalanceBeforeItIsWritten) {
    std::vector<std::string> shown;
    // The hook looks for the file at the moment it is called, which turns the order of display and
    // write into text. Saving 250 gives "250 before" because no file exists yet, and the load that
    // follows gives "250 after".
    save::SaveHooks::set_coins_text = [&](const std::string& text) {
        shown.push_back(text + (exists("/Currency.dt") ? " after" : " before"));
    };
    ASSERT_TRUE(SaveSystem::Save_Currency_Count(250));
    SaveSystem::Load_Currency_Count();
    EXPECT_EQ(shown, (std::vector<std::string>{"250 before", "250 after"}));

    save::SaveHooks::clear(); // no coin manager in the scene: the save still happens
    ASSERT_TRUE(SaveSystem::Save_Currency_Count(7));
    EXPECT_EQ(SaveSystem::Load_Currency_Count()->Currency_Count, 7);
}

TEST_F(SaveSystemTest, DefaultItemGridsOwnTheFirstItemAndBecomeTheShopsGrids) {
    save::IntGridRef ball_dic, clothes_dic;
    save::SaveHooks::install_item_grids = [&](save::IntGridRef balls, save::IntGridRef clothes) {
        ball_dic = std::move(balls);
        clothes_dic = std::move(clothes);
    };

    // Building a record from two row counts makes the default grids and passes them to the hook.
    // The next two checks compare pointers, so the shop and the record must share the same grids
    // and not hold equal copies.
    const Player_Data_Items record(27, 9);
    EXPECT_EQ(ball_dic, record.Ball_State);
    EXPECT_EQ(clothes_dic, record.Clothes_State);
    EXPECT_EQ(*record.Ball_State, *ownership(27, {0}));
    EXPECT_EQ(*record.Clothes_State, *ownership(9, {0}));

    // The overload taking counts builds a new default record, so the hook runs again and the
    // 27-row grid in `ball_dic` is replaced by one with 4 rows.
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(4, 2));
    EXPECT_EQ(ball_dic->rows(), 4);
    const auto items = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(items);
    EXPECT_EQ(*items->Ball_State, *ball_dic);
    EXPECT_EQ(*items->Clothes_State, *ownership(2, {0}));
}

TEST_F(SaveSystemTest, ProgressWithoutArgumentsIsTheGameManagersLevel) {
    // The pair is read as level first and sub-level second. The two numbers differ so that a swap
    // would show.
    save::SaveHooks::current_level = [] { return std::pair{6, 3}; };
    ASSERT_TRUE(SaveSystem::Save_Player_Levels());
    const auto levels = SaveSystem::Load_Player_Level();
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->Level_Id, 6);
    EXPECT_EQ(levels->Sub_Level_Id, 3);
}

// ---- saves that fail -----------------------------------------------------------------------

TEST_F(SaveSystemTest, ADiskThatFillsMidSaveLeavesThePreviousFile) {
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(ownership(27, {0}), ownership(9, {0})));
    const std::string before = read_bytes(file("/Items.dt"));
    engine::ScopedLogCapture log;

    // A file size limit makes the write stop part-way, as a full disk does.
    rlimit old_limit{};
    // The old limit has to be known before it is lowered, because it applies to the whole process
    // and later tests write files too.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handler are restored
    // before an expectation can fail or a file is read back.
    const bool saved = SaveSystem::Save_Player_items_stat(ownership(27, {0, 1, 2}), ownership(9, {0, 1}));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(read_bytes(file("/Items.dt")), before);
    EXPECT_EQ(folder_entries(dir_), std::vector<std::string>{"Items.dt"}); // no temporary file left
    EXPECT_TRUE(log->contains("Save file " + file("/Items.dt") + " not written"));
}

TEST_F(SaveSystemTest, ASaveThatCannotReplaceItsFileSaysSo) {
    // A directory with something in it stands under the save file's name. No file can take its
    // place, so the save must fail, leave the directory's content alone and clean up after itself.
    std::filesystem::create_directories(file("/shop.dt/kept"));
    engine::ScopedLogCapture log;

    EXPECT_FALSE(SaveSystem::Save_Player_Shop(2, 2));
    EXPECT_TRUE(std::filesystem::exists(file("/shop.dt/kept")));
    EXPECT_EQ(folder_entries(dir_), std::vector<std::string>{"shop.dt"});
    const int at = log->find("Save file " + file("/shop.dt") + " not written");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log->lines()[static_cast<size_t>(at)].level, engine::LogLevel::error);
}

TEST_F(SaveSystemTest, AnUnwritableFolderFailsEverySaveWithALogLine) {
    write_bytes(file("/not-a-folder"), "x");
    // The data folder is now a regular file, so no path below it can be created. TearDown still
    // removes the real folder, because `dir_` is unchanged.
    engine::data_folder::set(file("/not-a-folder"));
    engine::ScopedLogCapture log;

    EXPECT_FALSE(SaveSystem::Save_Player_Levels(1, 1));
    EXPECT_FALSE(SaveSystem::Load_Player_Shop()); // its default cannot be written either
    // One line comes from the level save and one from the shop load, which finds no file and then
    // fails to write its default.
    EXPECT_EQ(log->count("not written"), 2);
}

TEST_F(SaveSystemTest, GridsTheReaderWouldRefuseAreNeverWritten) {
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(ownership(3, {0}), ownership(2, {0})));
    const std::string before = read_bytes(file("/Items.dt"));
    engine::ScopedLogCapture log;

    // The ball grid has three columns where the format takes two. The refusal has to come before
    // the file is touched, so the bytes saved above must still be there.
    EXPECT_FALSE(
        SaveSystem::Save_Player_items_stat(std::make_shared<save::IntGrid>(3, 3), ownership(2, {0})));
    EXPECT_EQ(read_bytes(file("/Items.dt")), before);
    EXPECT_TRUE(log->contains("Ball_State does not have 2 columns"));

    // A grid that is not there at all is saved as one without rows, which loads as "nothing owned".
    ASSERT_TRUE(SaveSystem::Save_Player_items_stat(nullptr, ownership(2, {0})));
    const auto items = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->Ball_State->rows(), 0);
    EXPECT_EQ(items->Clothes_State->rows(), 2);
}
