// The tossball binary from outside: exit codes, option errors, scripts that fail.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testsupport::quote;
using testsupport::run_tossball;

namespace {

// Runs the binary as a child process and judges it by exit code and output: 0 for a normal end, 2
// for options or scripts refused at the start, 1 for an expectation that fails during play. Each
// test has its own temporary folder for scripts and saves, so no test sees another's data.
struct Cli : ::testing::Test {
    testsupport::TempDir dir;
    std::string write_script(const std::string& name, const std::string& text) {
        const std::string path = dir.str() + "/" + name;
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the binary opens the file.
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
    // Each entry is added to base options that work alone, so the refusal comes from the entry.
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
