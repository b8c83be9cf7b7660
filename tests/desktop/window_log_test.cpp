// The terminal of a game in a window stays quiet: the log goes to tossball.log in the data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "xvfb_run.h"

using namespace desktop_test;

TEST(WindowLog, TheTerminalShowsNoInfoLinesAndTheLogFileHasThemAll) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command = std::string("'") + TOSSBALL_BINARY + "' --seed 2 --frames 90 --data-dir '" +
                                (dir / "data").string() + "'";
    const int status = run_under_xvfb("", command, dir / "terminal.txt");
    const std::string terminal = read_text(dir / "terminal.txt");
    ASSERT_EQ(status, 0) << terminal;
    EXPECT_EQ(terminal.find("MAIN MENU STATE"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("<color"), std::string::npos) << terminal;
    const std::string log = read_text(dir / "data" / "tossball.log");
    EXPECT_NE(log.find("[info] we are in the   <color=green>MAIN MENU STATE</color>"), std::string::npos)
        << log;
    fs::remove_all(dir);
}

// --seconds means game time in a window as headless: at 20 frames a second, 3 s are about 60
// frames, not the 180 that headless frames of 1/60 s would be.
TEST(WindowLog, SecondsAreGameTimeInAWindow) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_time_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command = std::string("'") + TOSSBALL_BINARY +
                                "' --seed 2 --seconds 3 --max-fps 20 --data-dir '" + (dir / "data").string() +
                                "'";
    const int status = run_under_xvfb("", command, dir / "terminal.txt");
    const std::string terminal = read_text(dir / "terminal.txt");
    ASSERT_EQ(status, 0) << terminal;
    const std::string log = read_text(dir / "data" / "tossball.log");
    long long frames = 0;
    double seconds = 0.0;
    const size_t at = log.find("the window closes after ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "the window closes after %lld frames, %lf s", &frames, &seconds),
              2);
    EXPECT_GE(seconds, 3.0 - 1e-3);
    EXPECT_LT(seconds, 3.4);
    EXPECT_LT(frames, 120) << "frames of 1/20 s";
    fs::remove_all(dir);
}
