// The reader on damaged, truncated and hostile files: no record, with the reason, never a crash.
#include <gtest/gtest.h>

#include "save/Player_Data_Items.h"
#include "save/Player_Data_Levels.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_format.h"
#include "save_test_support.h"

using namespace save_test;

namespace {

// `bytes` with the first occurrence of `from` replaced by `to` (which must be there).
std::string patched(std::string bytes, const std::string& from, const std::string& to) {
    // Only the first match is replaced, so a pattern needs enough neighbouring bytes to hit the
    // intended place. The replacement may have another length; the bytes after it just move.
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << "pattern not found";
    // A missing pattern has already failed the test above. An ASSERT cannot be used in a function
    // that returns a value, so the input goes back unchanged.
    if (at == std::string::npos) return bytes;
    return bytes.replace(at, from.size(), to);
}

// Goes through the real writer, which takes any member names and types, so the bytes are well
// formed and just the schema is wrong. That reaches the reader's member checks without patching
// bytes by hand.
std::string with_members(std::vector<save::SaveMember> members, std::string cls = "Player_Data_Levels") {
    return save::write_save_record({std::move(cls), std::string(save::kSaveLibraryName), std::move(members)});
}

save::IntGridRef grid(int rows, int cols) {
    return std::make_shared<save::IntGrid>(rows, cols);
}

// Valid files that the cases below damage one place at a time. They are loaded before main runs.
const std::string kLevels = vector_bytes("player.dt");
const std::string kItems = vector_bytes("Items.dt");
const std::string kGdpr = vector_bytes("gdpr.dt");
// The library record up to the start of its name: the record byte, id 2, and the length 0x40,
// which is 64.
const std::string kLibraryRecord = bin({0x0C, 0x02, 0, 0, 0, 0x40}) + "SaveProbe";
// Ball_State's array record, from its id to its item type.
const std::string kBallArray =
    bin({0x07, 0x03, 0, 0, 0, 0x02, 0x02, 0, 0, 0, 0x1B, 0, 0, 0, 0x02, 0, 0, 0, 0x00, 0x08});

// One damaged file. The name goes into the failure trace, and the reason ties the refusal to the
// damage that was made.
struct Malformed {
    const char* name;
    std::string bytes;
    const char* reason; // a part of the error
};

// Most cases change one spot of a valid file so that the intended check is the one that fires.
// Offsets into kBallArray: the id is at 1, the array type at 5, the rank at 6, the row count at
// 10, the column count at 14, the kind of item at 18 and the item type at 19. A new case has to
// keep the rest of the file consistent; the reused library id, for example, also patches the
// class's reference to it, or the reader could complain about that instead.
std::vector<Malformed> malformed_files() {
    // Worked numbers: the length bytes FF FF 03 give 127 + 127 * 128 + 3 * 16384 = 65535. A row is
    // two Int32 values, 8 bytes, so 0x28 = 40 rows need 320 bytes. The largest row count,
    // 2147483647, needs 17179869176 bytes, which does not fit in 32 bits, so the size has to be
    // computed in a wider type. A control character in a class name is shown as ? in the message.
    return {
        {"empty", "", "ends before the serialization header"},
        {"another record kind first", patched(kLevels, bin({0x00, 0x01}), bin({0x01, 0x01})),
         "found record 1"},
        {"major version 2",
         patched(kLevels, bin({0xFF, 0xFF, 0xFF, 0xFF, 0x01}), bin({0xFF, 0xFF, 0xFF, 0xFF, 0x02})),
         "major version 2"},
        {"no library record", patched(kLevels, kLibraryRecord, bin({0x05})), "expected the library record"},
        {"unknown class",
         patched(kLevels, std::string("Player_Data_Levels"), std::string("Player_Data_Lovels")),
         "unknown record class \"Player_Data_Lovels\""},
        {"class name with a control character",
         patched(kGdpr, std::string("Gdpr_Data"), std::string("Gdpr\nData")),
         "unknown record class \"Gdpr?Data\""},
        {"wrong member name", with_members({{"Level_Id", 1}, {"Sub_Level", 2}}), "member 1 is \"Sub_Level\""},
        {"members swapped", with_members({{"Sub_Level_Id", 1}, {"Level_Id", 2}}),
         "member 0 is \"Sub_Level_Id\""},
        {"member missing", with_members({{"Level_Id", 1}}), "has 1 members, expected 2"},
        {"member too many", with_members({{"Level_Id", 1}, {"Sub_Level_Id", 2}, {"x", 3}}), "has 3 members"},
        {"negative member count",
         patched(kGdpr, bin({0x01, 0, 0, 0, 0x07}), bin({0xFF, 0xFF, 0xFF, 0xFF, 0x07})), "has -1 members"},
        {"int member written as a grid", with_members({{"Level_Id", 1}, {"Sub_Level_Id", grid(1, 2)}}),
         "Sub_Level_Id has member type 3, expected 0"},
        {"grid member written as an int",
         with_members({{"Ball_State", grid(1, 2)}, {"Clothes_State", 0}}, "Player_Data_Items"),
         "Clothes_State has member type 0, expected 3"},
        {"Int64 instead of Int32", patched(kGdpr, bin({0x00, 0x08, 0x02}), bin({0x00, 0x09, 0x02})),
         "is not an Int32"},
        {"grid of another element type",
         patched(kItems, std::string("System.Int32[,]"), std::string("System.Int64[,]")),
         "is not a System.Int32[,]"},
        {"class of another library",
         patched(kGdpr, bin({0x08, 0x02, 0, 0, 0, 0x01}), bin({0x08, 0x07, 0, 0, 0, 0x01})),
         "refers to library 7"},
        {"root id is not the record",
         patched(kLevels, bin({0x00, 0x01, 0, 0, 0}), bin({0x00, 0x05, 0, 0, 0})), "root id 5"},
        {"length longer than five bytes",
         patched(kLevels, bin({0x02, 0, 0, 0, 0x40}),
                 bin({0x02, 0, 0, 0, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x00})),
         "runs past five bytes"},
        {"length above the int range",
         patched(kLevels, bin({0x02, 0, 0, 0, 0x40}), bin({0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})),
         "out of range"},
        {"length beyond the file",
         patched(kLevels, bin({0x02, 0, 0, 0, 0x40}), bin({0x02, 0, 0, 0, 0xFF, 0xFF, 0x03})),
         "has 65535 bytes but only"},
        {"invalid UTF-8 byte", patched(kLevels, std::string("SaveProbe"), std::string("Save\xFFrobe")),
         "not valid UTF-8"},
        {"overlong UTF-8", patched(kLevels, std::string("SaveProbe"), std::string("Save\xC0\xAFobe")),
         "not valid UTF-8"},
        {"UTF-8 surrogate", patched(kLevels, std::string("SaveProbe"), std::string("Sav\xED\xA0\x80obe")),
         "not valid UTF-8"},
        {"UTF-8 lead byte without its continuation",
         patched(kLevels, std::string("SaveProbe"), std::string("SaveProb\xE2")), "not valid UTF-8"},
        {"library id reused by the record",
         patched(patched(kGdpr, bin({0x0C, 0x02}), bin({0x0C, 0x01})), bin({0x08, 0x02, 0, 0, 0, 0x01}),
                 bin({0x08, 0x01, 0, 0, 0, 0x01})),
         "object id 1 is used twice"},
        {"array id given twice", patched(kItems, bin({0x07, 0x04}), bin({0x07, 0x03})),
         "array id 3 is used twice"},
        {"reference that resolves to nothing", patched(kItems, bin({0x09, 0x04}), bin({0x09, 0x05})),
         "array 4 is not referred to"},
        {"reference to the record itself", patched(kItems, bin({0x09, 0x04}), bin({0x09, 0x01})),
         "Clothes_State refers to 1, which is not an array"},
        {"null instead of a reference", patched(kItems, bin({0x09, 0x03}), bin({0x0A, 0x03})),
         "expected a member reference"},
        {"single-dimension array",
         patched(kItems, kBallArray, kBallArray.substr(0, 5) + bin({0x00}) + kBallArray.substr(6)),
         "array type 0"},
        {"rank 1", patched(kItems, kBallArray, kBallArray.substr(0, 6) + bin({0x01}) + kBallArray.substr(7)),
         "array rank 1"},
        {"three columns",
         patched(kItems, kBallArray, kBallArray.substr(0, 14) + bin({0x03}) + kBallArray.substr(15)),
         "3 columns"},
        {"negative row count",
         patched(kItems, kBallArray,
                 kBallArray.substr(0, 10) + bin({0xFF, 0xFF, 0xFF, 0xFF}) + kBallArray.substr(14)),
         "negative row count"},
        {"huge row count",
         patched(kItems, kBallArray,
                 kBallArray.substr(0, 10) + bin({0xFF, 0xFF, 0xFF, 0x7F}) + kBallArray.substr(14)),
         "2147483647 rows need 17179869176 bytes"},
        {"rows the file cannot hold",
         patched(kItems, kBallArray, kBallArray.substr(0, 10) + bin({0x28}) + kBallArray.substr(11)),
         "40 rows need 320 bytes but only"},
        {"array of objects", patched(kItems, kBallArray, kBallArray.substr(0, 18) + bin({0x02, 0x08})),
         "not primitive"},
        {"array of Int64", patched(kItems, kBallArray, kBallArray.substr(0, 19) + bin({0x09})), "not Int32"},
        {"no message end", kLevels.substr(0, kLevels.size() - 1), "ends before the message end"},
        {"another record instead of the end", kLevels.substr(0, kLevels.size() - 1) + bin({0x0A}),
         "found record 10"},
        {"a byte after the end", kLevels + bin({0x00}), "1 bytes follow the message end"},
        {"a second message after the end", kLevels + kGdpr, "follow the message end"},
        {"larger than a save may be", kLevels + std::string(save::kMaxSaveFileBytes, '\0'),
         "more than the 8192"},
    };
}

} // namespace

// Checking the reason as well as the refusal keeps a case from passing because some other check
// rejected the file first.
TEST(SaveReader, RefusesMalformedFilesWithTheirReason) {
    for (const Malformed& m : malformed_files()) {
        SCOPED_TRACE(m.name);
        const save::ReadResult read = save::read_save_record(m.bytes);
        EXPECT_FALSE(read.record);
        EXPECT_NE(read.error.find(m.reason), std::string::npos) << read.error;
    }
}

// Cuts at each length from 0 to one byte short of the whole, so the end of input falls inside each
// record and field in turn. The full length is left out because that file is valid.
TEST(SaveReader, RefusesEveryTruncationOfEveryVector) {
    for (const char* name : {"player.dt", "shop.dt", "Items.dt", "Currency.dt", "gdpr.dt"}) {
        const std::string bytes = vector_bytes(name);
        ASSERT_FALSE(bytes.empty());
        for (size_t n = 0; n < bytes.size(); ++n) {
            // The view ends at n although the string goes on behind it, so the reader must go by
            // the view's size and not by a terminator.
            const save::ReadResult read = save::read_save_record(std::string_view(bytes).substr(0, n));
            EXPECT_FALSE(read.record) << name << " cut to " << n << " bytes";
            EXPECT_FALSE(read.error.empty());
        }
    }
}

TEST(SaveReader, AcceptsWhatOtherWritersMayVary) {
    // The header id is ignored, the library name is anybody's, object ids need not be ours,
    // and a grid may have no rows.
    const std::string any_header_id = patched(kLevels, bin({0xFF, 0xFF, 0xFF, 0xFF}), bin({0x07, 0, 0, 0}));
    // The length prefix counts bytes, not characters: X takes one and the accented letter two, so
    // 0x40 becomes 0x03. Prefix and name are replaced together to keep the file consistent.
    const std::string other_library =
        patched(kLevels, bin({0x40}) + kVectorLibrary, bin({0x03}) + "X\xC3\xA9");
    // Array 4 becomes 0x2A = 42 in both its reference and its own record. The outermost patch
    // changes just the reference to array 3, to 0x63 = 99, so this string is an intermediate step
    // and is not read.
    const std::string other_ids = patched(
        patched(patched(kItems, bin({0x09, 0x04}), bin({0x09, 0x2A})), bin({0x07, 0x04}), bin({0x07, 0x2A})),
        bin({0x09, 0x03}), bin({0x09, 0x63}));
    // Gives the first array the id 99 its reference already uses, which makes the file whole
    // again.
    const std::string fixed_ids = patched(other_ids, bin({0x07, 0x03}), bin({0x07, 0x63}));

    for (const std::string* bytes : {&any_header_id, &other_library, &fixed_ids}) {
        const save::ReadResult read = save::read_save_record(*bytes);
        EXPECT_TRUE(read.record) << read.error;
    }
    // The name comes back as the same three bytes, without the length prefix.
    EXPECT_EQ(save::read_save_record(other_library).record->library_name, "X\xC3\xA9");
    // Object ids just link references to arrays while reading; they are not part of a record, so
    // renumbering them leaves it equal.
    EXPECT_EQ(*save::read_save_record(fixed_ids).record, *save::read_save_record(kItems).record);

    // No vector has an empty grid, so this one goes through our writer: an array header with a row
    // count of 0 and no cells after it.
    const save::SaveRecord empty_grids = Player_Data_Items(0, 0).to_save_record();
    const save::ReadResult read = save::read_save_record(save::write_save_record(empty_grids));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->find_grid("Ball_State")->rows(), 0);
}

// Sharing has to survive a round trip: both members hold the same grid object, and after reading
// they must do so again, not hold two equal copies.
TEST(SaveReader, OneGridHeldByBothMembersStaysOneGrid) {
    auto shared = std::make_shared<save::IntGrid>(3, 2);
    // A cell other than the default, to show that the contents come through as well as the
    // sharing.
    shared->at(2, 1) = 1;
    // With two separate grids the second array would get id 4, the id searched for below. Here
    // both members refer to the one array.
    const std::string bytes = save::write_save_record(Player_Data_Items(shared, shared).to_save_record());
    EXPECT_EQ(bytes.find(bin({0x07, 0x04})), std::string::npos); // written once

    const save::ReadResult read = save::read_save_record(bytes);
    ASSERT_TRUE(read.record) << read.error;
    // Compares which grid the members hold, not the cells, so two equal copies would fail here.
    EXPECT_EQ(read.record->find_grid("Ball_State"), read.record->find_grid("Clothes_State"));
    EXPECT_EQ(read.record->find_grid("Ball_State")->at(2, 1), 1);
}
