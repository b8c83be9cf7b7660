// The terminal of a game in a window stays quiet: the log goes to tossball.log in the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/desktop/desktop.h"
#include "xvfb_run.h"

using namespace desktop_test;

TEST(WindowLog, TheTerminalShowsNoInfoLinesAndTheLogFileHasThemAll) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_log_" + std::to_string(::getpid()));
    // A log left by an earlier process with the same id could otherwise satisfy the last check.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command = std::string("'") + TOSSBALL_BINARY + "' --seed 2 --frames 90 --data-dir '" +
                                (dir / "data").string() + "'";
    const int status = run_under_xvfb("", command, dir / "terminal.txt");
    const std::string terminal = read_text(dir / "terminal.txt");
    // A run that failed early would also leave a quiet terminal, so the exit status is checked
    // first.
    ASSERT_EQ(status, 0) << terminal;
    EXPECT_EQ(terminal.find("MAIN MENU STATE"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("<color"), std::string::npos) << terminal;
    const std::string log = read_text(dir / "data" / "tossball.log");
    // Finding the line here, colour tags included, shows that the message was really logged, so
    // its absence from the terminal means something.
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

// A window without --size opens at the size it was left at (kept in the preferences) and keeps
// it; a stored size out of range is ignored; --size is taken exactly and not remembered.
TEST(WindowLog, TheWindowOpensAtItsRememberedSize) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_size_" + std::to_string(::getpid()));
    struct Case {
        const char* stored; // preferences.json
        const char* args;
        int width, height; // the window's last frame
        const char* kept;  // in preferences.json afterwards
    };
    const Case cases[] = {
        {R"({"Window_Width": 300, "Window_Height": 500})", "", 300, 500, R"("Window_Width": 300)"},
        {R"({"Window_Width": 99999, "Window_Height": 500})", "", 540, 960, R"("Window_Width": 540)"},
        {R"({"Window_Width": 300, "Window_Height": 500})", "--size 200x320", 200, 320,
         R"("Window_Width": 300)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + std::string(" ") + c.args);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "preferences.json") << c.stored;
        const std::string command = std::string("'") + TOSSBALL_BINARY + "' --seed 2 --frames 20 " + c.args +
                                    " --screenshot-on-exit '" + (dir / "end.png").string() +
                                    "' --data-dir '" + (dir / "data").string() + "'";
        const int status = run_under_xvfb("", command, dir / "terminal.txt");
        ASSERT_EQ(status, 0) << read_text(dir / "terminal.txt");
        engine::Picture end;
        ASSERT_TRUE(engine::desktop::read_png((dir / "end.png").string(), end));
        EXPECT_EQ(end.width, c.width);
        EXPECT_EQ(end.height, c.height);
        const std::string prefs = read_text(dir / "data" / "preferences.json");
        EXPECT_NE(prefs.find(c.kept), std::string::npos) << prefs;
    }
    fs::remove_all(dir);
}

// The log reaches its file while the game runs, not only when it ends: a player who looks at
// tossball.log during a game finds the menu's lines there within a second or so.
TEST(WindowLog, TheFileFillsWhileTheWindowRuns) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_flush_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "data" / "tossball.log";
    const std::string command = std::string("'") + TOSSBALL_BINARY + "' --seed 2 --seconds 12 --data-dir '" +
                                (dir / "data").string() + "'";
    int status = -1;
    std::thread game([&] { status = run_under_xvfb("", command, dir / "terminal.txt"); });
    bool filled = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!filled && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ec;
        filled = fs::exists(log, ec) && read_text(log).find("MAIN MENU STATE") != std::string::npos;
    }
    game.join();
    EXPECT_EQ(status, 0) << read_text(dir / "terminal.txt");
    EXPECT_TRUE(filled) << "tossball.log stayed short of the menu's line for 10 s of a 12 s game";
    fs::remove_all(dir);
}
