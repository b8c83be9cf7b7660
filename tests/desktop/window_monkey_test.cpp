// The monkey in the window under Xvfb: it resizes the real window and quits, the run goes on to
// its end in the same world, and its recording replays headless to the same state.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_binary.h"
#include "xvfb_run.h"

using namespace desktop_test;

TEST(WindowMonkey, ResizesTheWindowQuitsAndPlaysOnToTheEndWithoutABreach) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_monkey_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Seed 1562 presses Quit in the menu some 17 s in, then asks for 1435x1701.
    const std::string record = (dir / "monkey.rpl").string();
    const std::string command = std::string("'") + TOSSBALL_BINARY +
                                "' --monkey --seed 1562 --seconds 45 --data-dir '" + (dir / "data").string() +
                                "' --record '" + record + "'";
    const int status = run_under_xvfb("", command, dir / "window.log");
    const std::string said = read_text(dir / "window.log");
    if (said.find("this build has no window") != std::string::npos)
        GTEST_SKIP() << "this tossball was built without its window";
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("45 s of game time"), std::string::npos) << said;
    EXPECT_NE(said.find(" 0 breaches"), std::string::npos) << said;

    const std::string log = read_text(dir / "data" / "tossball.log");
    EXPECT_NE(log.find("The monkey quit the game; in the window the run goes on"), std::string::npos) << log;
    // The size asked for is the size the game then had: the window itself took it.
    std::smatch asked;
    ASSERT_TRUE(std::regex_search(log, asked, std::regex("The monkey resizes the window to (\\d+x\\d+)")))
        << log;
    EXPECT_NE(log.find("The window has taken " + asked[1].str(), static_cast<std::size_t>(asked.position(0))),
              std::string::npos)
        << log;
    // Past the Quit the window played on to the run's end.
    EXPECT_TRUE(std::regex_search(log, std::regex("the window closes after \\d+ frames, 45\\.0\\d s")))
        << log;

    const auto replayed = testsupport::run_tossball("--replay '" + record + "' --verify");
    EXPECT_EQ(replayed.exit_code, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("checksums equal to the recording"), std::string::npos) << replayed.out;
    fs::remove_all(dir);
}
