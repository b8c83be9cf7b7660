// The tossball binary from outside: exit codes, option errors, scripts that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testsupport::quote;
using testsupport::run_tossball;

namespace {

// Runs the real binary as a child process and judges it by its exit code and its output.
// GoogleTest builds a new fixture for each test, so each has its own temporary folder, removed
// from the others' saves and logs. Tests add their options to base(), which fixes the seed and
// keeps the data under that folder; runs within one test therefore share their data. Scripts are
// written into the same folder and passed by quoted path.
struct Cli : ::testing::Test {
    testsupport::TempDir dir;
    std::string write_script(const std::string& name, const std::string& text) {
        const std::string path = dir.str() + "/" + name;
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the path reaches the binary.
        std::ofstream(path) << text;
        return path;
    }
    std::string base() { return "--headless --seed 1 --data-dir " + quote(dir.str() + "/data"); }
};

TEST_F(Cli, RunsAFixedNumberOfFramesAndExitsZero) {
    const auto r = run_tossball(base() + " --frames 120");
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

TEST_F(Cli, BadOptionsAreAClearErrorWithExitCodeTwo) {
    // Each entry is added to options that are valid by themselves, so the exit code 2 comes from
    // the entry alone.
    const char* cases[] = {"--bogus",
                           "--frames -3",
                           "--size 12by40",
                           "--size 10x10",
                           "--frames 5 --seconds 2",
                           "--script /no/such/file",
                           "--screenshot-on-exit end.png"}; // headless: no window to take it of
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const auto r = run_tossball(base() + " " + args);
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find("tossball"), std::string::npos) << r.out;
    }
}

TEST_F(Cli, HelpListsTheOptions) {
    const auto r = run_tossball("--help");
    EXPECT_EQ(r.exit_code, 0);
    for (const char* opt :
         {"--headless", "--data-dir", "--seed", "--script", "--frames", "--seconds", "--size", "--autoplay"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(Cli, VersionNamesTheVersionAndTheCommit) {
    const auto r = run_tossball("--version");
    EXPECT_EQ(r.exit_code, 0);
    // Searching backwards from position 0 can match only at the very start, so 0 means the output
    // begins with this text. The version macro has to be a string literal, as it is joined to its
    // neighbours at compile time.
    EXPECT_EQ(r.out.rfind("tossball " TOSSBALL_VERSION_TEXT " (commit ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// The moving obstacles log their offset every frame: debug lines, kept in tossball.log with a time
// stamp, on the terminal only with --verbose.
TEST_F(Cli, DebugLinesGoToTheFileAndReachTheTerminalOnlyWithVerbose) {
    // Counts lines made up solely of number characters: "-0.25" counts, while an empty line or one
    // with a "[debug]" tag does not.
    const auto bare_numbers = [](const std::string& text) {
        std::istringstream in(text);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += !line.empty() && line.find_first_not_of("-0123456789.e") == std::string::npos;
        return n;
    };
    // The third match of the first level has an obstacle that slides.
    const std::string third =
        write_script("third.txt", "await sub_level 2 600\nawait state Game_NormalMode_State 30\nwait 2\n");
    const std::string run = base() + " --autoplay --script " + quote(third);
    const auto quiet = run_tossball(run);
    ASSERT_EQ(quiet.exit_code, 0) << quiet.out;
    EXPECT_EQ(bare_numbers(quiet.out), 0) << quiet.out;
    // Read before the verbose run, which uses the same data folder.
    std::ifstream file(dir.str() + "/data/tossball.log");
    const std::string log{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 100) << "a line a frame in the file";
    EXPECT_NE(log.find(" [debug] "), std::string::npos);

    const auto verbose = run_tossball(run + " --verbose");
    ASSERT_EQ(verbose.exit_code, 0) << verbose.out;
    EXPECT_GT(bare_numbers(verbose.out), 100);
}

// A replay's terminal follows the game's rules: headless the info lines, with --quiet only the
// replay's own summary (and any warning or error).
TEST_F(Cli, AQuietReplayPrintsItsSummaryOnly) {
    const std::string rpl = dir.str() + "/game.rpl";
    ASSERT_EQ(run_tossball(base() + " --autoplay --seconds 5 --record " + quote(rpl)).exit_code, 0);
    const auto loud = run_tossball("--replay " + quote(rpl));
    EXPECT_NE(loud.out.find("MAIN MENU STATE"), std::string::npos) << loud.out;
    const auto quiet = run_tossball("--replay " + quote(rpl) + " --quiet");
    EXPECT_EQ(quiet.exit_code, 0) << quiet.out;
    // Compared whole, so one extra line fails the test. The recording's 5 seconds at 60 frames
    // each give the 300.
    EXPECT_EQ(quiet.out, "replay: 300 frames (5.0 s of game time) played\n");
}

TEST_F(Cli, ScriptErrorsStopBeforeTheGameStarts) {
    const std::string bad = write_script("bad.txt", "wait 1\n\nteleport 3 4\n");
    const auto r = run_tossball(base() + " --script " + quote(bad));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.out.find("bad.txt:3: unknown command \"teleport\""), std::string::npos) << r.out;
}

TEST_F(Cli, FailedExpectSaysWhatWasExpectedAndFoundAndExitsOne) {
    const std::string s = write_script("s.txt", "wait 1\ndump\nexpect dump frame 60\nexpect dump frame 99\n");
    const auto r = run_tossball(base() + " --script " + quote(s));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("\"frame\":60"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("s.txt:4: expected dump frame = 99; found 60"), std::string::npos) << r.out;
}

} // namespace
