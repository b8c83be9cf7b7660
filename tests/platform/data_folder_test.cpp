// The data folder at start-up (usable or not, stale temporaries), copies kept aside, and analytics
// lines written whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/sdk/file_analytics.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// the same here. Tests that care also call fs::exists.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before the next line of a test runs.
void write_all(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Names only, without going into subfolders. They are sorted because directory iteration has no
// fixed order, and a list compared with the result must be sorted too. Throws when the folder does
// not exist.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
long ended_process() {
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing the stdio buffers it copied
    // from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it is not even a zombie, which would still count as an
    // existing process.
    return child;
}

// Stands in for a full disk: while it lives, a write past the given size fails with "File too
// large". The limit holds for the whole process, test output files included, so keep its scope
// small.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default this signal ends the process. Ignored, it lets the write return an error
        // instead, so it has to be set before the limit is lowered.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without special rights.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes first and the signal handler second, so the small limit is never in force
    // while the signal could end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

struct FolderTest : ::testing::Test {
    testsupport::TempDir dir;
    // The folder setting outlasts a single test, so it is reset here. TearDown runs before the
    // fixture's members are destroyed, so the temporary folder still exists at this point.
    void TearDown() override { data_folder::set(""); }
};

TEST_F(FolderTest, AUsableFolderIsCreatedAndLeftAsItWas) {
    // Neither "new" nor "tossball" exists yet, so both levels have to be created.
    data_folder::set(dir.str() + "/new/tossball");
    const FileResult ready = data_folder::prepare();
    EXPECT_TRUE(ready.ok) << ready.error;
    EXPECT_TRUE(entries(dir.path() / "new/tossball").empty()) << "the write check cleans up after itself";
}

TEST_F(FolderTest, AnUnusableFolderSaysWhereAndWhy) {
    write_all(dir.path() / "a-file", "x");
    struct Case {
        const char* name;
        std::string folder;
        rlim_t size_limit; // 0: none
        // Only the beginning of the message, as the check below is for a prefix. In the "full"
        // case it stops at the folder, before the name of the file that could not be written. The
        // reason is compared whole.
        std::string error;
        const char* reason;
    };
    // The size limit does not stop the folder itself from being created, so this case gets as far
    // as the write check and fails there, at 100 bytes.
    const std::string full = dir.str() + "/full";
    for (const Case& c : std::vector<Case>{
             {"under a regular file", dir.str() + "/a-file/tossball", 0,
              "the data folder " + dir.str() + "/a-file/tossball cannot be created (Not a directory)",
              "Not a directory"},
             {"a file where the folder goes", dir.str() + "/a-file", 0,
              "the data folder " + dir.str() + "/a-file cannot be created", "Not a directory"},
             {"full", full, 100, "the data folder " + full + " cannot be written (cannot write " + full,
              "File too large"},
         }) {
        SCOPED_TRACE(c.name);
        data_folder::set(c.folder);
        FileResult ready;
        {
            // Held in an optional so that cases without a limit skip it, and inside its own braces
            // so that it is lifted before the expectations run.
            std::optional<FileSizeLimit> limit;
            if (c.size_limit) limit.emplace(c.size_limit);
            ready = data_folder::prepare();
        }
        EXPECT_FALSE(ready.ok);
        EXPECT_EQ(ready.error.rfind(c.error, 0), 0u) << ready.error;
        EXPECT_EQ(ready.reason, c.reason);
    }
    EXPECT_TRUE(entries(full).empty()) << "no half-written check file is left";
}

TEST_F(FolderTest, StaleTemporariesOfOursGoAndEverythingElseStays) {
    const long gone = ended_process();
    const std::string alive = std::to_string(::getppid()); // a process that is surely running
    // The third name carries this process's own id and still has to go: a running writer protects
    // a temporary only when it is another process.
    const std::vector<std::string> stale = {
        ".player.dt.tmp-" + std::to_string(gone) + "-a1B2c3", // its writer was killed
        ".Currency.dt.tmp-Xy12ab",                            // the older pattern, without a writer
        ".preferences.json.tmp-" + std::to_string(::getpid()) + "-zzzzzz",
    };
    const std::vector<std::string> kept = {
        ".shop.dt.tmp-" + alive + "-q1w2e3", // a running game may be writing it
        "player.dt",
        "notes.tmp-abcdef",       // not hidden: not ours
        ".player.dt.tmp-12-abc",  // not six random characters
        ".player.dt.tmp-abcdefg", // seven
        ".tmp-abcdef",            // no file name
        "player.dt.corrupt",
    };
    for (const std::string& name : stale)
        write_all(dir.path() / name, "half a save");
    for (const std::string& name : kept)
        write_all(dir.path() / name, "keep me");
    fs::create_directory(dir.path() / ".Items.dt.tmp-abc123"); // a folder is never ours
    // An old temporary is stale whoever wrote it.
    const std::string old_one = ".gdpr.dt.tmp-" + alive + "-o1d0ne";
    write_all(dir.path() / old_one, "x");
    // The fresh .shop.dt temporary above names the same running process and stays, so it is the
    // hour of age that makes this one stale.
    fs::last_write_time(dir.path() / old_one, fs::file_time_type::clock::now() - std::chrono::hours(1));

    data_folder::set(dir.str());
    // Captures from before prepare(), which logs the removal.
    ScopedLogCapture log;
    ASSERT_TRUE(data_folder::prepare().ok);

    std::vector<std::string> want = kept;
    want.push_back(".Items.dt.tmp-abc123");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(dir.path()), want);
    // Four are the three in the stale list and the hour-old one. The folder with a matching name
    // is neither removed nor counted.
    EXPECT_TRUE(log->contains("Removed 4 unfinished save file(s) left in " + dir.str()));
}

// ---- copies kept aside -----------------------------------------------------------------------

TEST_F(FolderTest, ACopyAsideIsMadeOnlyOfAFileAndNeverOverAnother) {
    const fs::path file = dir.path() / "a.dt";
    write_all(file, "one");
    EXPECT_EQ(keep_aside(file.string(), ".corrupt"), file.string() + ".corrupt");
    // The new bytes differ from those in .corrupt, so the next copy takes the suffix -2. The call
    // after it finds "two" already kept there and returns that path without making a -3.
    write_all(file, "two");
    EXPECT_EQ(keep_aside(file.string(), ".corrupt"), file.string() + ".corrupt-2");
    EXPECT_EQ(keep_aside(file.string(), ".corrupt"), file.string() + ".corrupt-2")
        << "the same bytes: reused";
    EXPECT_EQ(read_all(file.string() + ".corrupt"), "one");
    EXPECT_EQ(read_all(file.string() + ".corrupt-2"), "two");

    fs::create_directory(dir.path() / "folder.dt");
    EXPECT_EQ(keep_aside((dir.path() / "folder.dt").string(), ".corrupt"), std::nullopt);
    EXPECT_EQ(keep_aside((dir.path() / "missing.dt").string(), ".corrupt"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir.path() / "folder.dt.corrupt"));
}

TEST_F(FolderTest, APreferencePathThatIsAFolderSaysNoCopyWasMade) {
    // A folder in the file's place makes both the reading and the copying fail.
    fs::create_directory(dir.path() / "preferences.json");
    data_folder::set(dir.str());
    // The single Preferences instance may still hold values from an earlier folder. After reload()
    // the file is read on the next use, which is why the log capture can start below and still
    // catch the messages from has_key().
    Preferences::instance().reload();
    ScopedLogCapture log;
    EXPECT_FALSE(Preferences::instance().has_key("Name"));
    EXPECT_TRUE(log->contains("no copy of it could be made"))
        << (log->lines().empty() ? "" : log->lines()[0].text);
    EXPECT_FALSE(log->contains("kept as"));
    EXPECT_FALSE(fs::exists(dir.path() / "preferences.json.corrupt"));
    // The instance outlives this test, so what it took from this folder is dropped again.
    Preferences::instance().reload();
}

// ---- analytics lines --------------------------------------------------------------------------

TEST_F(FolderTest, AnalyticsLinesAreWrittenWholeOrNotAtAll) {
    data_folder::set(dir.str());
    const fs::path file = dir.path() / sdk::FileAnalytics::kFileName;
    sdk::FileAnalytics analytics;
    analytics.initialize();
    analytics.progression_event(sdk::ProgressionStatus::start, "first");
    const std::string one_line = read_all(file);
    ASSERT_EQ(one_line.back(), '\n');

    ScopedLogCapture log;
    {
        // The event's name alone is 30 characters, so its line cannot fit in the 20 bytes left.
        // Any part that did get written has to be taken off again for the file to equal one_line.
        FileSizeLimit limit(one_line.size() + 20); // room for part of the next line only
        analytics.progression_event(sdk::ProgressionStatus::start, "second, cut off by a full disk");
    }
    EXPECT_EQ(read_all(file), one_line);
    EXPECT_TRUE(log->contains("Analytics: cannot append to " + file.string() + " (File too large)"));
}

TEST_F(FolderTest, ACutOffLastAnalyticsLineIsKeptAsideAtStartUp) {
    data_folder::set(dir.str());
    const fs::path file = dir.path() / sdk::FileAnalytics::kFileName;
    const fs::path aside = dir.path() / "analytics.jsonl.cut-off";
    struct Case {
        std::string before, after, kept; // kept: what the copy aside holds (none when empty)
    };
    // In the first case the two whole lines (20 bytes) stay and the 4 bytes after the last line
    // end move to the copy. The second has nothing to move, and the third has no line end at all,
    // so the file ends up empty. In the last one the line end lies 9000 bytes from the end, so
    // looking only at a short tail would miss it.
    for (const Case& c :
         std::vector<Case>{{"{\"seq\":1}\n{\"seq\":2}\n{\"se", "{\"seq\":1}\n{\"seq\":2}\n", "{\"se"},
                           {"{\"seq\":1}\n", "{\"seq\":1}\n", ""},
                           {"{\"se", "", "{\"se"},
                           {std::string(10000, 'x') + "\n" + std::string(9000, 'y'),
                            std::string(10000, 'x') + "\n", std::string(9000, 'y')}}) {
        SCOPED_TRACE(c.before.substr(0, 20));
        // A copy left by the case before would make the case that expects none fail.
        fs::remove(aside);
        write_all(file, c.before);
        ScopedLogCapture log;
        sdk::FileAnalytics analytics;
        analytics.initialize();
        EXPECT_EQ(read_all(file), c.after);
        EXPECT_EQ(fs::exists(aside) ? read_all(aside) : "", c.kept);
        // The message must appear exactly when something was moved: both sides are false for the
        // file that ended in a whole line.
        EXPECT_EQ(log->contains("Analytics: the last line of " + file.string() + " was cut off; its " +
                                std::to_string(c.kept.size()) + " bytes are kept in " + aside.string()),
                  !c.kept.empty());
        // The next event starts a line of its own.
        analytics.progression_event(sdk::ProgressionStatus::start, "next");
        EXPECT_EQ(read_all(file).find(c.after), 0u);
        EXPECT_EQ(read_all(file).substr(c.after.size(), 8), "{\"event\"");
    }
}

// Links out of the data folder: a symbolic one, and a second name of an outside file.
TEST_F(FolderTest, AnalyticsAreNeverWrittenThroughALinkOutOfTheFolder) {
    testsupport::TempDir outside;
    const fs::path target = outside.path() / "someone_elses.txt";
    const fs::path file = dir.path() / sdk::FileAnalytics::kFileName;
    data_folder::set(dir.str());
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        // The missing line end matters: if the link were followed, start-up would take the last
        // line for a cut-off one and trim it, and the event would then be appended.
        write_all(target, "not the game's\nand no line end");
        // Removes only this name, not the file behind it. The second round needs this too, as
        // creating a link fails when the name is already taken.
        fs::remove(file);
        if (symbolic)
            fs::create_symlink(target, file);
        else
            fs::create_hard_link(target, file);
        ScopedLogCapture log;
        sdk::FileAnalytics analytics;
        analytics.initialize();
        analytics.progression_event(sdk::ProgressionStatus::start, "first");
        EXPECT_EQ(read_all(target), "not the game's\nand no line end");
        EXPECT_FALSE(fs::is_symlink(file));
        // A count of 1 shows that the file no longer shares its contents with the outside name.
        EXPECT_EQ(fs::hard_link_count(file), 1u);
        EXPECT_NE(read_all(file).find("\"seq\":1,"), std::string::npos);
        EXPECT_TRUE(log->contains("was a link; it is replaced by a plain file"));
    }
}

TEST_F(FolderTest, AnalyticsMoveToASecondFileAtTheirLimit) {
    data_folder::set(dir.str());
    const fs::path file = dir.path() / sdk::FileAnalytics::kFileName;
    const fs::path previous = dir.path() / "analytics.jsonl.1";
    // A limit of 1000 bytes is passed many times over by 100 events, so the second file is
    // replaced repeatedly and only the latest lines survive.
    sdk::FileAnalytics analytics(1000);
    analytics.initialize();
    for (int i = 0; i < 100; ++i)
        analytics.progression_event(sdk::ProgressionStatus::start, "level " + std::to_string(i));
    ASSERT_TRUE(fs::exists(previous));
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_LE(fs::file_size(previous), 1000u);
    // The move waits until the next line would not fit, so with lines well under 200 bytes the
    // file is nearly full when it is moved.
    EXPECT_GT(fs::file_size(previous), 800u);
    // Whole lines on both sides, the newest last.
    EXPECT_EQ(read_all(previous).back(), '\n');
    EXPECT_NE(read_all(file).find("\"level 99\""), std::string::npos);
    // The current file opens with the start of an event, so no line was split between the two
    // files.
    EXPECT_EQ(read_all(file).rfind("{\"event\"", 0), 0u);
}

} // namespace
