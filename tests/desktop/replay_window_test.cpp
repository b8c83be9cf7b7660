// A game played in the window under Xvfb (frame times as the window gives them) and recorded, then
// replayed headless: the same state second by second.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_binary.h"
#include "xvfb_run.h"

using namespace desktop_test;

TEST(ReplayWindow, AGameRecordedInTheWindowReplaysHeadlessToTheSameState) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_replay_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Presses, a tutorial closed, throws by swipe and by hand-made touches, as a player would.
    std::ofstream(dir / "game.script") << "await state Game_MainMenu_State 10\n"
                                          "click Button_Consent_No\n"
                                          "wait 0.5\n"
                                          "click ButtonStart\n"
                                          "await tutorial 0 10\n"
                                          "click Button_Tutorial_Next\n"
                                          "wait 0.3\n"
                                          "click Button_Tutorial_Done\n"
                                          "wait 0.5\n"
                                          "swipe 270 200 280 600 0.2\n"
                                          "wait 2\n"
                                          "touch down 100 300\n"
                                          "wait 0.1\n"
                                          "touch move 120 500\n"
                                          "wait 0.1\n"
                                          "touch up 130 700\n"
                                          "wait 3\n";
    const std::string record = (dir / "game.rpl").string();
    const std::string command = std::string("'") + TOSSBALL_BINARY + "' --seed 4 --data-dir '" +
                                (dir / "data").string() + "' --script '" + (dir / "game.script").string() +
                                "' --record '" + record + "'";
    const int status = run_under_xvfb("", command, dir / "window.log");
    const std::string log = read_text(dir / "window.log");
    if (log.find("this build has no window") != std::string::npos)
        GTEST_SKIP() << "this tossball was built without its window";
    ASSERT_EQ(status, 0) << log;

    const auto r = testsupport::run_tossball("--replay '" + record + "' --verify");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("checksums equal to the recording"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// A recording whose screen changed size mid-game (a resized window, here a headless script's) plays
// back in the window at the recorded sizes: a tap made at the new size lands where it was made.
TEST(ReplayWindow, TheWindowFollowsTheRecordedSizes) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_replay_resize_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "game.script") << "await state Game_MainMenu_State 10\n"
                                          "click Button_Consent_No\n"
                                          "wait 0.3\n"
                                          "resize 900 640\n"
                                          "tap ButtonStart\n"
                                          "wait 2\n";
    const std::string record = (dir / "game.rpl").string();
    const auto recorded = testsupport::run_tossball(
        "--headless --quiet --seed 4 --data-dir '" + (dir / "data").string() + "' --script '" +
        (dir / "game.script").string() + "' --record '" + record + "'");
    ASSERT_EQ(recorded.exit_code, 0) << recorded.out;

    const int status =
        run_under_xvfb("",
                       std::string("'") + TOSSBALL_BINARY + "' --replay '" + record +
                           "' --window --verify --screenshot-on-exit '" + (dir / "end.png").string() + "'",
                       dir / "window.log");
    const std::string log = read_text(dir / "window.log");
    if (log.find("this build has no window") != std::string::npos)
        GTEST_SKIP() << "this tossball was built without its window";
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("checksums equal to the recording"), std::string::npos) << log;
    // The picture of the last frame, at the size the recording ended at (a PNG's header holds it).
    const std::string png = read_text(dir / "end.png");
    ASSERT_GE(png.size(), 24u) << log;
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 900);
    EXPECT_EQ(be32(20), 640);
    fs::remove_all(dir);
}
