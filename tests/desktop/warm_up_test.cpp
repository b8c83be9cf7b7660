// The renderer's warm-up draws every state and program pair the game's frames draw: the menu, a
// match played to its result screen, and the shop's two kinds, in the real binary under Xvfb.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "xvfb_run.h"

using namespace desktop_test;

TEST(WarmUp, CoversEveryStateTheGamesScreensDraw) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_warm_up_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each frame that draws a pair the warm-up left out says so in the log; the last line the
    // renderer writes lists every pair its frames drew.
    const auto run = [&](const std::string& name, const std::string& script, const std::string& flags) {
        std::ofstream(dir / (name + ".script")) << script;
        const fs::path data = dir / ("data_" + name);
        const std::string command = std::string("'") + TOSSBALL_BINARY + "' " + flags +
                                    " --seed 3 --data-dir '" + data.string() + "' --script '" +
                                    (dir / (name + ".script")).string() + "'";
        const int status = run_under_xvfb("", command, dir / (name + ".log"));
        EXPECT_EQ(status, 0) << read_text(dir / (name + ".log"));
        return read_text(data / "tossball.log");
    };
    const std::string match =
        run("match", "await state Game_Win_State 300\nwait 2\n", "--autoplay --autoplay-error 0");
    const std::string shop = run("shop",
                                 "await state Game_MainMenu_State 10\nclick Button_Consent_No\nwait 1\n"
                                 "click Button_Shop\nwait 1.5\nclick Button_Clothes\nwait 1.5\n",
                                 "");
    for (const std::string* log : {&match, &shop}) {
        EXPECT_EQ(log->find("warm-up left out"), std::string::npos) << *log;
        const std::size_t drew = log->find("the window drew in: ");
        ASSERT_NE(drew, std::string::npos) << *log;
        const std::string pairs = log->substr(drew, log->find('\n', drew) - drew);
        // What every screen of the game draws, so a record that noted nothing cannot pass.
        for (const char* pair :
             {"overlay/sprite", "copy/smooth", "opaque/mesh", "sky/sky", "in depth/sprite"})
            EXPECT_NE(pairs.find(pair), std::string::npos) << pair << " in " << pairs;
    }
    fs::remove_all(dir);
}
