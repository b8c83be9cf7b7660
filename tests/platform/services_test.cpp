// Engine services: preferences, the data folder, random ranges, delegates, the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include <sys/stat.h>

#include "platform/core/delegate.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Checks small services mostly through their effects on disk or in a record. The preferences tests
// share one process-wide store, so the fixture gives each test an empty data folder and makes the
// store forget what it held, before and after. Many tests then walk through a table of steps in
// which each step starts from the state the last one left, so rows cannot be reordered freely. The
// remaining tests cover choosing the data folder, atomic writes and held flushes, random draws,
// delegates and the log.
struct PrefsTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        data_folder::set(dir.str());
        // Comes after the folder is set: the store is a singleton, and values from an earlier test
        // would otherwise still be in memory.
        Preferences::instance().reload();
    }
    void TearDown() override {
        data_folder::set("");
        Preferences::instance().reload();
    }
};

TEST_F(PrefsTest, MissingIsDistinctFromZeroAndEmptyAndWritesPersistAtOnce) {
    Preferences& p = Preferences::instance();
    // The getters return an optional, so a missing key differs from a stored 0 or an empty string.
    // The comparisons further down fail on a missing key too, because an empty optional equals no
    // value.
    EXPECT_FALSE(p.get_int("fret").has_value());
    EXPECT_FALSE(p.has_key("Name"));
    p.set_int("fret", 0);
    p.set_string("Name", "");
    EXPECT_EQ(p.get_int("fret"), 0);
    EXPECT_EQ(p.get_string("Name"), "");
    EXPECT_FALSE(p.get_string("fret").has_value()) << "an int is not a string";

    p.reload(); // as if the game had been restarted
    EXPECT_EQ(p.get_int("fret"), 0);
    EXPECT_EQ(p.get_string("Name"), "");
    p.delete_key("fret");
    p.reload();
    EXPECT_FALSE(p.has_key("fret"));
}

TEST_F(PrefsTest, ReadsFollowTheDataFolderAndAWriteMakesAVanishedFolderAgain) {
    Preferences& p = Preferences::instance();
    p.set_string("Name", "Ann");
    testsupport::TempDir other;
    // No reload follows the switch: the store notices the new folder by itself at the next read.
    data_folder::set(other.str());
    EXPECT_FALSE(p.has_key("Name")) << "another folder, another file";
    p.set_string("Name", "Bo");
    data_folder::set(dir.str());
    EXPECT_EQ(p.get_string("Name"), "Ann");

    // The folder taken away under a running game: the next write makes it again.
    std::filesystem::remove_all(dir.path());
    // Although only one key is set, the whole store is written, so the name survives the reload as
    // well.
    p.set_int("fret", 1);
    p.reload();
    EXPECT_EQ(p.get_int("fret"), 1);
    EXPECT_EQ(p.get_string("Name"), "Ann");
}

// A string read every frame without a copy follows every change of the store and of the folder.
TEST_F(PrefsTest, AStringReadInPlaceFollowsEveryChange) {
    Preferences& p = Preferences::instance();
    auto read = [&](std::string_view key) -> std::string {
        const std::string* s = p.find_string(key);
        return s ? *s : "<none>";
    };
    EXPECT_EQ(read("Name"), "<none>");
    // Each step builds on the one before. Storing an int under the name hides the string, and the
    // reload at the end still finds "Ed" because the write before it had reached the file.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { p.set_string("Name", "Ann"); }, "Ann"}, {[] {}, "Ann"},
        {[&] { p.set_string("Name", "Bo"); }, "Bo"},   {[&] { p.set_int("Name", 3); }, "<none>"},
        {[&] { p.set_string("Name", "Cy"); }, "Cy"},   {[&] { p.delete_key("Name"); }, "<none>"},
        {[&] { p.set_string("Name", "Di"); }, "Di"},   {[&] { p.delete_all(); }, "<none>"},
        {[&] { p.set_string("Name", "Ed"); }, "Ed"},   {[&] { p.reload(); }, "Ed"},
    };
    for (const auto& [change, wanted] : steps) {
        change();
        EXPECT_EQ(read("Name"), wanted);
        // If the store remembers its last lookup, a read of another key in between must neither
        // get that answer nor spoil the next one.
        EXPECT_EQ(read("Other"), "<none>") << "another key between two reads";
        EXPECT_EQ(read("Name"), wanted);
    }
    testsupport::TempDir other;
    data_folder::set(other.str());
    EXPECT_EQ(read("Name"), "<none>") << "another folder, another file";
    data_folder::set(dir.str());
    EXPECT_EQ(read("Name"), "Ed");
}

// Every save puts a new file in place of the old one; a write of what the store and its file
// already hold (the name field sets the stored name again at every start) writes nothing.
TEST_F(PrefsTest, AWriteOfWhatTheFileAlreadyHoldsLeavesItAlone) {
    Preferences& p = Preferences::instance();
    const std::string file = dir.str() + "/preferences.json";
    // The file's inode number tells whether it was replaced: the new file exists beside the old
    // one until it takes its place, so the two numbers differ. A result of 0 means there is no
    // file.
    auto node = [&]() -> ino_t {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    p.set_string("Name", "Ann");
    p.set_int("fret", 2);
    // The flag tells whether the step must replace the file. The steps add up, so by the last one
    // the name is the int 2 and "fret" has been changed to 3 and is then removed.
    const std::pair<std::function<void()>, bool> steps[] = {
        {[&] { p.set_string("Name", "Ann"); }, false},
        {[&] { p.set_int("fret", 2); }, false},
        {[&] { p.delete_key("gone"); }, false},
        {[&] {
             p.reload();
             p.set_string("Name", "Ann");
         },
         false}, // as at the next start
        {[&] { p.set_string("Name", "Bo"); }, true},
        {[&] { p.set_int("Name", 2); }, true}, // the same digits, another kind of value
        {[&] { p.set_int("fret", 3); }, true},
        {[&] { p.delete_key("fret"); }, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const ino_t before = node();
        ASSERT_NE(before, 0u);
        steps[i].first();
        EXPECT_EQ(node() != before, steps[i].second) << "step " << i;
    }
    std::filesystem::remove(file); // taken away under the running game: written again
    // The store already holds this 2, so comparing values alone would skip the write. The missing
    // file has to be noticed too.
    p.set_int("Name", 2);
    EXPECT_NE(node(), 0u);
    p.reload();
    EXPECT_EQ(p.get_int("Name"), 2);
    EXPECT_FALSE(p.has_key("fret"));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    { std::ofstream(dir.path() / "preferences.json") << "{\"Name\": \"Ann\", broken"; }
    // In place before the first query, because it is that query which comes upon the broken file
    // and logs the error.
    ScopedLogCapture log;
    Preferences& p = Preferences::instance();
    EXPECT_FALSE(p.has_key("Name"));
    EXPECT_TRUE(log->contains("preferences.json.corrupt"));
    EXPECT_EQ(log->lines().at(0).level, LogLevel::error);
    EXPECT_TRUE(file_exists(dir.str() + "/preferences.json.corrupt"));
    p.set_string("Name", "Bo");
    p.reload();
    EXPECT_EQ(p.get_string("Name"), "Bo");
}

TEST(DataFolder, ChoiceOrder) {
    // A folder set by hand comes before the environment, so it has to be cleared before the
    // variables can be tried.
    data_folder::set("");
    ::setenv("TOSSBALL_DATA_DIR", "/tmp/a", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/x", 1);
    // Both variables are set here and the first wins, its value used as it stands. The other two
    // choices have a subfolder added to them.
    EXPECT_EQ(data_folder::resolve(), "/tmp/a");
    ::unsetenv("TOSSBALL_DATA_DIR");
    EXPECT_EQ(data_folder::resolve(), "/tmp/x/tossball");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(data_folder::resolve(), "/home/p/.local/share/tossball");
    // Wins although HOME is still set, and its trailing slash is dropped.
    data_folder::set("/tmp/override/");
    EXPECT_EQ(data_folder::resolve(), "/tmp/override");
    data_folder::set("");
}

TEST(AtomicWrite, FailureLeavesTheOldFileAndSaysWhy) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/player.dt";
    ASSERT_TRUE(write_file_atomic(path, "old").ok);
    // A folder where the file should be: the rename cannot replace it.
    const std::string blocked = dir.str() + "/blocked";
    // The folder is given contents as well, so it cannot be replaced as an empty one might be.
    std::filesystem::create_directories(blocked + "/inside");
    const FileResult r = write_file_atomic(blocked, "new");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("blocked"), std::string::npos);
    EXPECT_EQ(read_file(path), "old");
    // Missing parent folders are not created here: the write fails, and the caller has to make
    // them first.
    EXPECT_FALSE(write_file_atomic(dir.str() + "/missing/dir/file", "x").ok);
}

// The first frame's hold: a new file is in place at once and only its flush waits; a write over
// an existing file, and the data folder's write check, are flushed as always.
TEST(AtomicWrite, UnderAFlushHoldOnlyNewFilesWaitForTheirFlush) {
    testsupport::TempDir dir;
    const std::string old_file = dir.str() + "/player.dt";
    const std::string new_file = dir.str() + "/shop.dt";
    ASSERT_TRUE(write_file_atomic(old_file, "old").ok);
    data_folder::set(dir.str());
    {
        FlushHold hold;
        // Begins and ends a second hold while the first is still alive. The count must stay at 1,
        // as the waiting files are released only when no hold is left.
        const auto another_hold_ended = [] {
            FlushHold{}.end();
            return true;
        };
        struct Step {
            const char* what;
            std::function<bool()> write;
            // Expected total after the step, not the number it adds: the new file makes it 1, and
            // none of the later steps raises or lowers it.
            size_t waiting;
        };
        const Step steps[] = {
            {"a new file", [&] { return write_file_atomic(new_file, "new").ok; }, 1},
            {"a file over an old one", [&] { return write_file_atomic(old_file, "older").ok; }, 1},
            {"the data folder's write check", [&] { return data_folder::prepare().ok; }, 1},
            {"another hold ended", another_hold_ended, 1},
        };
        for (const Step& step : steps) {
            EXPECT_TRUE(step.write()) << step.what;
            EXPECT_EQ(FlushHold::waiting(), step.waiting) << step.what;
        }
        EXPECT_EQ(read_file(new_file), "new") << "the waiting file is there, whole";
        EXPECT_EQ(read_file(old_file), "older");
        // Ended by hand before the scope closes, so that the next write can show that the object
        // no longer holds anything back.
        hold.end();
        EXPECT_EQ(FlushHold::waiting(), 0u) << "the last hold's end takes the waiting files";
        ASSERT_TRUE(write_file_atomic(dir.str() + "/Items.dt", "later").ok);
        EXPECT_EQ(FlushHold::waiting(), 0u) << "a hold that ended holds nothing";
    }
    data_folder::set("");
    EXPECT_EQ(read_file(new_file), "new");
    // Writes go through a temporary name first. None may be left behind, whether the flush was
    // held or not.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(Random, RangesAndSeeds) {
    random::seed(42);
    bool saw_low = false, saw_high = false;
    // With three equally likely values, 2000 draws make it practically impossible to miss either
    // end.
    for (int i = 0; i < 2000; ++i) {
        const int v = random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound of an int range is excluded";
        saw_low |= v == 0;
        saw_high |= v == 2;
    }
    EXPECT_TRUE(saw_low && saw_high);
    // An empty range gives back its lower bound.
    EXPECT_EQ(random::range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        const float f = random::range(-15.0f, 15.0f);
        ASSERT_GE(f, -15.0f);
        // Unlike the int form, the float form may return its upper bound.
        ASSERT_LE(f, 15.0f);
    }
    random::seed(7);
    const int a = random::range(0, 1000);
    random::seed(7);
    EXPECT_EQ(random::range(0, 1000), a) << "a seed replays the same draws";
}

// The monkey and the bot draw from standard generators, whose bits the standard fixes; the draws
// made from them must not depend on the library (a browser build's libc++ and libstdc++ give other
// numbers from std's distributions), or a replay recorded on one does not play on the other.
TEST(Random, DrawsFromAStandardGeneratorAreTheSameOnEveryLibrary) {
    // The expected values depend on the order of the draws, since each one moves its generator on.
    // An extra draw before any of them would change all later numbers from that generator.
    std::mt19937 bits32(5);
    std::mt19937_64 bits64(5);
    std::vector<std::uint32_t> picks;
    for (int i = 0; i < 4; ++i)
        picks.push_back(random::below(bits32, 7));
    EXPECT_EQ(picks, (std::vector<std::uint32_t>{1, 5, 2, 3}));
    EXPECT_FLOAT_EQ(random::range(bits32, -2.0f, 3.0f), -0.966404438f);
    picks.clear();
    for (int i = 0; i < 4; ++i)
        picks.push_back(random::below(bits64, 1000));
    EXPECT_EQ(picks, (std::vector<std::uint32_t>{750, 94, 984, 630}));
    EXPECT_FLOAT_EQ(random::range(bits64, 0.0f, 1.0f), 0.0903668478f);
    // A bound of 0 gives 0 without a division by zero, and a bound of 1 leaves 0 as the only
    // result.
    EXPECT_EQ(random::below(bits32, 0), 0u);
    EXPECT_EQ(random::below(bits32, 1), 0u);
    for (int i = 0; i < 500; ++i) {
        const float f = random::range(bits64, -1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void on(int v) { out->push_back(name + std::to_string(v)); }
};

TEST(Delegate, OrderDuplicatesRemovalAndRemovalDuringTheCall) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Delegate<void(int)> d;
    d.add(&a, &Listener::on);
    d.add(&b, &Listener::on);
    // The same listener may be added twice and is then called twice, each time at its own place in
    // the order.
    d.add(&a, &Listener::on);
    d(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1"}));

    out.clear();
    // The later of the two goes: the next call gives "a2" and then "b2", where removing the first
    // would have given them the other way round.
    d.remove(&a, &Listener::on); // one occurrence only
    d(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2"}));

    out.clear();
    Delegate<void(int)> e;
    // Removes b while the call is under way. The first call still reaches b and gives "b3"; the
    // second does not, and removing b again then has no effect.
    e.add(&a, [&](int) {
        e.remove(&b, &Listener::on);
        out.push_back("removes b");
    });
    e.add(&b, &Listener::on);
    e(3);
    e(4);
    EXPECT_EQ(out, (std::vector<std::string>{"removes b", "b3", "removes b"}))
        << "a removal during a call takes effect from the next call";
}

TEST(Log, LinesAreKeptVerbatim) {
    ScopedLogCapture log;
    // The run of spaces, the markup and, in the next line, the spelling must all come through
    // unchanged.
    log::info("we are in the   <color=green>MAIN MENU STATE</color>");
    log::error("hapend here score player add");
    ASSERT_EQ(log->lines().size(), 2u);
    EXPECT_EQ(log->lines()[0].text, "we are in the   <color=green>MAIN MENU STATE</color>");
    EXPECT_EQ(log->lines()[1].level, LogLevel::error);
}

} // namespace
