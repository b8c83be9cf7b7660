// Stored files that must never hurt the player: values out of range, a record of another class,
// a cut file, copies kept aside, and a folder that refuses a save.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "platform/core/log.h"
#include "platform/core/save_trouble.h"
#include "save/SaveSystem.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save_test_support.h"

using namespace save_test;

namespace {

// Goes straight to the record writer instead of through SaveSystem, so a test can put values on
// disk that a load has to correct.
std::string bytes_of(const save::SaveRecord& record) {
    return save::write_save_record(record);
}

// Each pair becomes one row, the first number in column 0 and the second in column 1. The cells
// are free, so rows such as {9, 5} that break the ownership pattern can be built.
save::IntGridRef grid(std::vector<std::pair<int, int>> rows) {
    auto g = std::make_shared<save::IntGrid>(static_cast<int>(rows.size()), 2);
    for (int i = 0; i < g->rows(); ++i) {
        g->at(i, 0) = rows[size_t(i)].first;
        g->at(i, 1) = rows[size_t(i)].second;
    }
    return g;
}

// The members of the file at `path` as ints, in order ("rows" of grids flattened).
std::vector<int> members(const std::string& path) {
    const save::ReadResult read = save::read_save_record(read_bytes(path));
    std::vector<int> out;
    // An unreadable file gives an empty list, which then differs from any expected values instead
    // of stopping the test here.
    if (!read.record) return out;
    for (const save::SaveMember& m : read.record->members) {
        if (const int* v = std::get_if<int>(&m.value)) {
            out.push_back(*v);
            continue;
        }
        // A member that is not an int has to be a grid: std::get throws for anything else, which
        // fails the test.
        for (int v : std::get<save::IntGridRef>(m.value)->values())
            out.push_back(v);
    }
    return out;
}

// The load of a file as the game would read it: the values the game goes on with.
using Load = std::function<std::optional<std::vector<int>>()>;

// Takes any number of member pointers and reads them from the record in the order given, so
// Level_Id 2 and Sub_Level_Id 3 become {2, 3}. An empty record stays empty, which keeps "nothing
// loaded" apart from a list of values.
std::optional<std::vector<int>> as_ints(const auto& record, auto... member) {
    if (!record) return std::nullopt;
    return std::vector<int>{((*record).*member)...};
}

const Load kLevels = [] {
    return as_ints(SaveSystem::Load_Player_Level(), &Player_Data_Levels::Level_Id,
                   &Player_Data_Levels::Sub_Level_Id);
};
const Load kCoins = [] {
    return as_ints(SaveSystem::Load_Currency_Count(), &Player_Data_Currency::Currency_Count);
};
const Load kSkins = [] {
    return as_ints(SaveSystem::Load_Player_Shop(), &Player_Data_Shop::Character_Skin_Id,
                   &Player_Data_Shop::Ball_Skin_Id);
};
// The return type is spelled out because the two returns have different types. Ball cells come
// first and clothes cells after them, the same order in which members() reads them from the file.
const Load kItems = []() -> std::optional<std::vector<int>> {
    const auto items = SaveSystem::Load_Player_items_satat();
    if (!items) return std::nullopt;
    std::vector<int> out = items->Ball_State->values();
    out.insert(out.end(), items->Clothes_State->values().begin(), items->Clothes_State->values().end());
    return out;
};

// One case: the bytes put on disk, the load that reads them and what must come of it. `used`
// decides which half of the test's final check applies, a corrected file or an untouched one.
struct StoredFile {
    const char* name;
    const char* file;
    std::string bytes;
    Load load;
    // What the game goes on with (and what the file then holds); none: no record, file kept as it was.
    std::optional<std::vector<int>> used;
    const char* logged; // the error line names the file and this
};

// GoogleTest calls this to print the parameter. Without it, the struct would be shown as a dump of
// its raw bytes.
void PrintTo(const StoredFile& c, std::ostream* os) {
    *os << c.name;
}

std::vector<StoredFile> stored_files() {
    const std::string currency = vector_bytes("Currency.dt");
    // Values out of range move to the nearest bound: sub-level 7 becomes 3 and -1 becomes 0. In
    // the item grids the first column must equal the row index and the second must be 0 or 1, so
    // ball row {9, 5} becomes {1, 1} and clothes row {0, -2} becomes {0, 0}. The level stops at
    // INT_MAX - 1, one lower than the skin ids.
    return {
        {"sub_level_7", "/player.dt", bytes_of(Player_Data_Levels(2, 7).to_save_record()), kLevels,
         std::vector{2, 3}, "Sub_Level_Id 7 (must be 0 to 3, now 3)"},
        {"sub_level_minus_1", "/player.dt", bytes_of(Player_Data_Levels(5, -1).to_save_record()), kLevels,
         std::vector{5, 0}, "Sub_Level_Id -1 (must be 0 to 3, now 0)"},
        {"level_minus_1", "/player.dt", bytes_of(Player_Data_Levels(-1, 2).to_save_record()), kLevels,
         std::vector{0, 2}, "Level_Id -1 (must be 0 to 2147483646, now 0)"},
        {"level_int_min", "/player.dt", bytes_of(Player_Data_Levels(INT_MIN, INT_MIN).to_save_record()),
         kLevels, std::vector{0, 0},
         "Level_Id -2147483648 (must be 0 to 2147483646, now 0), Sub_Level_Id -2147483648"},
        {"level_int_max", "/player.dt", bytes_of(Player_Data_Levels(INT_MAX, 3).to_save_record()), kLevels,
         std::vector{INT_MAX - 1, 3}, "Level_Id 2147483647 (must be 0 to 2147483646, now 2147483646)"},
        {"balance_near_int_max", "/Currency.dt", bytes_of(Player_Data_Currency(INT_MAX - 5).to_save_record()),
         kCoins, std::vector{100000000}, "Currency_Count 2147483642 (must be 0 to 100000000, now 100000000)"},
        {"balance_negative", "/Currency.dt", bytes_of(Player_Data_Currency(-1).to_save_record()), kCoins,
         std::vector{0}, "Currency_Count -1 (must be 0 to 100000000, now 0)"},
        {"skins_below_1", "/shop.dt", bytes_of(Player_Data_Shop(-3, 0).to_save_record()), kSkins,
         std::vector{1, 1}, "Character_Skin_Id -3 (must be 1 to 2147483647, now 1)"},
        {"items_odd_cells", "/Items.dt",
         bytes_of(Player_Data_Items(grid({{0, 1}, {9, 5}}), grid({{0, -2}})).to_save_record()), kItems,
         std::vector{0, 1, 1, 1, 0, 0}, "Ball_State[1][0] 9 (must be 1, now 1), Ball_State[1][1] 5"},
        // Another of the five classes is damage, not a fresh start.
        {"currency_record_in_player", "/player.dt", currency, kLevels, std::nullopt,
         "is damaged (it holds a Player_Data_Currency record, not a Player_Data_Levels)"},
        {"levels_record_in_currency", "/Currency.dt", vector_bytes("player.dt"), kCoins, std::nullopt,
         "is damaged (it holds a Player_Data_Levels record, not a Player_Data_Currency)"},
        {"truncated", "/Currency.dt", currency.substr(0, currency.size() - 3), kCoins, std::nullopt,
         "is damaged ("},
    };
}

class StoredFiles : public SaveFolderTest, public ::testing::WithParamInterface<StoredFile> {};

TEST_P(StoredFiles, AreTakenSafelyWithOneLineAndACopyKept) {
    const StoredFile& c = GetParam();
    write_bytes(file(c.file), c.bytes);
    engine::ScopedLogCapture log;

    EXPECT_EQ(c.load(), c.used);

    // One line per load, even when two values are wrong as in "level_int_min". The assertion also
    // guards the access to the first line below.
    ASSERT_EQ(log->lines().size(), 1u);
    const engine::LogLine& line = log->lines()[0];
    EXPECT_EQ(line.level, engine::LogLevel::error);
    EXPECT_NE(line.text.find("Save file " + file(c.file)), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.logged), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("a copy is kept as " + file(c.file) + ".corrupt"), std::string::npos)
        << line.text;
    // The copy holds the bytes from before any correction, so the original values can still be
    // recovered after the file itself is rewritten.
    EXPECT_EQ(read_bytes(file(std::string(c.file) + ".corrupt")), c.bytes);

    if (c.used) {
        // Memory and disk agree: the file now holds what the game goes on with, and reads quietly.
        EXPECT_EQ(members(file(c.file)), *c.used);
        // A second capture, so the line from the first load is not counted. If the corrected
        // values had stayed in memory only, this load would report them again.
        engine::ScopedLogCapture again;
        EXPECT_EQ(c.load(), c.used);
        EXPECT_TRUE(again->lines().empty());
    } else {
        EXPECT_EQ(read_bytes(file(c.file)), c.bytes) << "no default over a damaged file";
    }
}

// The case name becomes part of the test name, so it has to be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SaveSystem, StoredFiles, ::testing::ValuesIn(stored_files()),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- copies kept aside -------------------------------------------------------------------------

TEST_F(SaveFolderTest, CopiesAsideNeverReplaceEachOtherAndAreNotMadeTwice) {
    // Two different cuts of the same file, so the second damage cannot be mistaken for the first
    // when the copies are compared.
    const std::string first = vector_bytes("shop.dt").substr(0, 30);
    const std::string second = vector_bytes("shop.dt").substr(0, 20);
    engine::ScopedLogCapture log;

    write_bytes(file("/shop.dt"), first);
    EXPECT_FALSE(SaveSystem::Load_Player_Shop());
    EXPECT_FALSE(SaveSystem::Load_Player_Shop()); // the same damage again: the same copy
    write_bytes(file("/shop.dt"), second);
    EXPECT_FALSE(SaveSystem::Load_Player_Shop());

    EXPECT_EQ(read_bytes(file("/shop.dt.corrupt")), first);
    // The numbering of further copies starts at 2. The first copy keeps the plain ".corrupt" name
    // and its own bytes.
    EXPECT_EQ(read_bytes(file("/shop.dt.corrupt-2")), second);
    EXPECT_FALSE(exists("/shop.dt.corrupt-3"));
    // The count is 3 because the plain name is also the beginning of ".corrupt-2": loads one and
    // two name the first copy, and load three matches as well. The next check counts the longer
    // name alone.
    EXPECT_EQ(log->count("a copy is kept as " + file("/shop.dt.corrupt") + ""), 3);
    EXPECT_EQ(log->count("a copy is kept as " + file("/shop.dt.corrupt-2")), 1);
}

// ---- a folder that refuses a save ---------------------------------------------------------------

// A file size limit makes a write stop part-way, as a full disk does.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, since a write past the limit would otherwise
    // end the process. Only the soft limit changes, which allows the destructor to raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in reverse order: the limit goes first, so there is no moment when the small limit
    // applies while the signal can end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

TEST_F(SaveFolderTest, FailingSavesRaiseTheNoticeOnceAndKeepTheLastGoodFiles) {
    // The notice is kept for the whole process and raised once a run, so an earlier test with a
    // failing save could have used it up.
    engine::save_trouble::reset();
    ASSERT_TRUE(SaveSystem::Save_Player_Levels(4, 1));
    ASSERT_TRUE(SaveSystem::Save_Currency_Count(300));
    engine::ScopedLogCapture log;
    {
        // Limits the process until the end of this block. It has to be gone before the checks
        // below, as other files written by the process would be cut short as well.
        FileSizeLimit limit(60);
        EXPECT_FALSE(SaveSystem::Save_Player_Levels(4, 2));
        EXPECT_FALSE(SaveSystem::Save_Currency_Count(320));
    }
    EXPECT_EQ(log->count("not written"), 2) << "the log keeps every failure";
    // Two saves failed but one text is waiting. Taking it also empties it, so the second call
    // returns nothing. The words in brackets are the system's text for a write past the file size
    // limit.
    EXPECT_EQ(engine::save_trouble::take(),
              "Progress cannot be saved: the data folder cannot be written (File too large)");
    EXPECT_EQ(engine::save_trouble::take(), std::nullopt) << "shown once";
    EXPECT_EQ(members(file("/player.dt")), (std::vector{4, 1}));
    EXPECT_EQ(members(file("/Currency.dt")), std::vector{300});

    // Puts a regular file where the data folder was, so the next save fails for another reason
    // than the size limit. Even a new kind of failure must not raise the notice again.
    std::filesystem::remove_all(dir_);
    write_bytes(dir_, "now a file");
    EXPECT_FALSE(SaveSystem::Save_Player_Shop(2, 2));
    EXPECT_EQ(engine::save_trouble::take(), std::nullopt) << "once a run, whatever fails next";
    // Leaves the notice ready to be raised again for the tests that run after this one in the same
    // process.
    engine::save_trouble::reset();
}

} // namespace
