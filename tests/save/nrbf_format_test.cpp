// The byte layout of the save files: the worked example, the platform's vectors and our golden files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "save/SaveSystem.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_format.h"
#include "save_test_support.h"

using namespace save_test;

namespace {

// Pins the save format from both sides: known records must write to exact bytes, and those bytes
// must read back to equal records. One test spells out a whole file by hand. The parameterized
// suites pair a file with the record it should hold, once for the platform formatter's files and
// once for our golden files, which differ in the library name they carry. The remaining tests go
// one level further, to the typed classes and to the offsets inside a grid file.
save::IntGridRef ownership(int rows, std::initializer_list<int> owned) {
    auto grid = std::make_shared<save::IntGrid>(rows, 2);
    // Column 0 repeats the row number, as the saved grids do, so equality with a file also checks
    // the index column.
    for (int i = 0; i < rows; ++i)
        grid->at(i, 0) = i;
    // Rows not listed keep the 0 of a new grid. Each listed number has to be below rows, since it
    // is used as a row index.
    for (int i : owned)
        grid->at(i, 1) = 1;
    return grid;
}

// The bytes of an Int32 as the format stores it, lowest first: 1000 is 0x3E8 and gives E8 03 00
// 00. Going through unsigned makes the shifts well defined for negative values, so -1 gives FF FF
// FF FF.
std::string le32(int v) {
    const auto u = static_cast<unsigned>(v);
    return bin({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                static_cast<int>((u >> 16) & 0xFF), static_cast<int>(u >> 24)});
}

// One parameter of the suites below: a file name and the record that file must hold.
struct RecordCase {
    const char* file;
    save::SaveRecord record;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.file;
}

} // namespace

class WorkedExample : public SaveFolderTest {};

TEST_F(WorkedExample, BalanceOf1000IsExactlyTheseBytesAndIsShown) {
    std::string shown;
    // The hook has to be in place before the save, because the save itself reports the new balance
    // through it.
    save::SaveHooks::set_coins_text = [&](const std::string& text) { shown = text; };

    ASSERT_TRUE(SaveSystem::Save_Currency_Count(1000));

    const std::string library(save::kSaveLibraryName);
    // String lengths are stored seven bits to a byte, so from 128 on the prefix would take two
    // bytes and the expected text below would be built wrongly.
    ASSERT_LT(library.size(), 0x80u);                                                   // one length byte
    // The order is header, library record, class record, value, end. The library gets id 2 and the
    // class refers back to it with the second le32(2). 0x14 is 20, the length of
    // Player_Data_Currency, and 0x0E is 14, the length of Currency_Count. The value 1000 follows
    // as E8 03 00 00, and 0x0B closes the message.
    const std::string expected = bin({0x00}) + le32(1) + le32(-1) + le32(1) + le32(0) + // header
                                 bin({0x0C}) + le32(2) + bin({static_cast<int>(library.size())}) + library +
                                 bin({0x05}) + le32(1) + bin({0x14}) + "Player_Data_Currency" + le32(1) +
                                 bin({0x0E}) + "Currency_Count" + bin({0x00, 0x08}) + le32(2) + // class
                                 bin({0xE8, 0x03, 0x00, 0x00}) + bin({0x0B});
    EXPECT_EQ(read_bytes(file("/Currency.dt")), expected);
    EXPECT_EQ(shown, "1000");
}

// ---- the platform formatter's files --------------------------------------------------------

class PlatformVectors : public ::testing::TestWithParam<RecordCase> {};

TEST_P(PlatformVectors, ReadToTheirValuesAndRewriteByteForByte) {
    const RecordCase& c = GetParam();
    const std::string bytes = vector_bytes(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;

    const save::ReadResult read = save::read_save_record(bytes);
    // Stops here on failure, since the lines below dereference the record.
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, c.record);
    // Writing is checked from the record built in code and from the one just read, so neither
    // direction can hide a difference in the other.
    EXPECT_EQ(save::write_save_record(c.record), bytes);
    EXPECT_EQ(save::write_save_record(*read.record), bytes);
}

// The records are built with kVectorLibrary because the library name is part of the bytes. Tests
// are named after the class, since a file name has a dot, which GoogleTest does not allow in a
// test name; the classes must therefore stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Save, PlatformVectors,
    ::testing::Values(RecordCase{"player.dt", Player_Data_Levels(2, 3).to_save_record(kVectorLibrary)},
                      RecordCase{"shop.dt", Player_Data_Shop(5, 17).to_save_record(kVectorLibrary)},
                      RecordCase{"Items.dt",
                                 Player_Data_Items(ownership(27, {0, 4, 26}), ownership(9, {0, 8}))
                                     .to_save_record(kVectorLibrary)},
                      RecordCase{"Currency.dt", Player_Data_Currency(123456).to_save_record(kVectorLibrary)},
                      RecordCase{"gdpr.dt", Gdpr_Data(1).to_save_record(kVectorLibrary)}),
    [](const auto& p) { return std::string(p.param.record.class_name); });

// Shares its suite name with the parameterized tests without a clash, because those are registered
// under the prefix Save/PlatformVectors.
TEST(PlatformVectors, TypedRecordsCarryTheValues) {
    const auto read = [](const char* f) { return *save::read_save_record(vector_bytes(f)).record; };

    const auto levels = Player_Data_Levels::from_save_record(read("player.dt"));
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->Level_Id, 2);
    EXPECT_EQ(levels->Sub_Level_Id, 3);
    const auto shop = Player_Data_Shop::from_save_record(read("shop.dt"));
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->Character_Skin_Id, 5);
    EXPECT_EQ(shop->Ball_Skin_Id, 17);
    const auto items = Player_Data_Items::from_save_record(read("Items.dt"));
    ASSERT_TRUE(items);
    // Dereferenced on both sides to compare the cells; comparing the pointers would fail for two
    // equal grids.
    EXPECT_EQ(*items->Ball_State, *ownership(27, {0, 4, 26}));
    EXPECT_EQ(*items->Clothes_State, *ownership(9, {0, 8}));
    EXPECT_EQ(items->Ball_State->at(26, 0), 26);
    const auto coins = Player_Data_Currency::from_save_record(read("Currency.dt"));
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->Currency_Count, 123456);
    const auto gdpr = Gdpr_Data::from_save_record(read("gdpr.dt"));
    ASSERT_TRUE(gdpr);
    EXPECT_EQ(gdpr->Granted, 1);

    // A record read as another class is no record of that class.
    EXPECT_FALSE(Gdpr_Data::from_save_record(read("Currency.dt")));
    // Two grids are wanted here and two ints are given, so an equal member count is not enough to
    // convert.
    EXPECT_FALSE(Player_Data_Items::from_save_record(read("player.dt")));
}

// ---- our golden files ----------------------------------------------------------------------
// Written once by our writer (TOSSBALL_UPDATE_GOLDEN=1 rewrites them) and checked by hand
// against the layout; they pin our library name and the layout against regressions.

class GoldenFiles : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GoldenFiles, OurWriterProducesThemAndReadsThemBack) {
    const RecordCase& c = GetParam();
    const std::string path = test_file(std::string("golden/") + c.file);
    const std::string written = save::write_save_record(c.record);
    // With the variable set the file is replaced before it is read, so the comparison below then
    // checks the new bytes against themselves. Only a run without it tests the writer against the
    // stored file.
    if (std::getenv("TOSSBALL_UPDATE_GOLDEN")) write_bytes(path, written);

    EXPECT_EQ(written, read_bytes(path));
    const save::ReadResult read = save::read_save_record(read_bytes(path));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, c.record);
}

// to_save_record() is called without a library name here, so these files carry our own, unlike the
// platform vectors.
INSTANTIATE_TEST_SUITE_P(
    Save, GoldenFiles,
    ::testing::Values(
        RecordCase{"player.dt", Player_Data_Levels(4, 1).to_save_record()},
        RecordCase{"shop.dt", Player_Data_Shop(3, 7).to_save_record()},
        RecordCase{"Items.dt",
                   Player_Data_Items(ownership(27, {0, 1, 13}), ownership(9, {0, 5})).to_save_record()},
        RecordCase{"Currency.dt", Player_Data_Currency(1000).to_save_record()},
        RecordCase{"gdpr.dt", Gdpr_Data(0).to_save_record()}),
    [](const auto& p) { return std::string(p.param.record.class_name); });

// Finds the first array by its full header and computes the rest from sizes, so a stray or missing
// byte between the two arrays shows up.
TEST(GoldenFiles, GridsAreRectangularArraysOfTheirRowsThenTwo) {
    const std::string bytes = read_bytes(test_file("golden/Items.dt"));
    const std::string balls =
        bin({0x07}) + le32(3) + bin({0x02}) + le32(2) + le32(27) + le32(2) + bin({0x00, 0x08});
    const std::string clothes =
        bin({0x07}) + le32(4) + bin({0x02}) + le32(2) + le32(9) + le32(2) + bin({0x00, 0x08});
    const size_t at_balls = bytes.find(balls);
    ASSERT_NE(at_balls, std::string::npos);
    // 27 rows of 2 cells are 54 Int32 values, 216 bytes, after which the second array starts at
    // once.
    const size_t at_clothes = at_balls + balls.size() + 54 * 4;
    EXPECT_EQ(bytes.substr(at_clothes, clothes.size()), clothes);
    // 9 rows of 2 cells are 72 bytes, and the 1 is the end record, so nothing may follow it.
    EXPECT_EQ(at_clothes + clothes.size() + 18 * 4 + 1, bytes.size());
    // A row takes 8 bytes, so row 13 starts 104 bytes into the cells.
    EXPECT_EQ(bytes.substr(at_balls + balls.size() + 13 * 8, 8), le32(13) + le32(1)); // row 13 owned
    // The members refer to the arrays by id, in order.
    EXPECT_NE(bytes.find(bin({0x09}) + le32(3) + bin({0x09}) + le32(4) + bin({0x07})), std::string::npos);
}

// A string's length is written in 7-bit groups: the byte counts where one more group starts are
// where a writer that counts wrong gives a file no reader can follow. Read back where the file is
// small enough to be a save file.
TEST(SaveStrings, LengthsAtTheEdgesOfEachGroupRoundTrip) {
    struct Edge {
        size_t length;
        std::string prefix;
    };
    const Edge edges[] = {
        {0, bin({0x00})},          {127, bin({0x7F})},         {128, bin({0x80, 0x01})},
        {8000, bin({0xC0, 0x3E})}, {16383, bin({0xFF, 0x7F})}, {16384, bin({0x80, 0x80, 0x01})},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE("a library name of " + std::to_string(e.length) + " bytes");
        const std::string name(e.length, 'L');
        const save::SaveRecord record = Player_Data_Currency(1000).to_save_record(name);
        const std::string bytes = save::write_save_record(record);
        // The library record: its kind, its id, then the name's length and bytes.
        const std::string library = bin({0x0C}) + le32(save::kLibraryId);
        const size_t at = bytes.find(library);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(bytes.substr(at + library.size(), e.prefix.size() + e.length), e.prefix + name);

        // Past the size a save file may have, the reader refuses the file whole; the bytes above
        // are then the check.
        const save::ReadResult read = save::read_save_record(bytes);
        if (bytes.size() > save::kMaxSaveFileBytes) {
            EXPECT_FALSE(read.record);
            continue;
        }
        EXPECT_TRUE(read.record) << read.error;
        if (read.record) {
            EXPECT_EQ(*read.record, record);
        }
    }
}
