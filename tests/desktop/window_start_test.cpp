// The real binary's start in a window under Xvfb: the world is built beside the window's start, and
// what a player and the log see stays as it was when one ran after the other.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "xvfb_run.h"

using namespace desktop_test;

namespace {

struct StartCase {
    const char* what;
    bool bad_data;     // character.json broken in a copy of the assets
    const char* audio; // SDL's audio driver for the run
    int exit_code;
    bool replay = false; // a recording (made with good data) played back in the window
};

} // namespace

TEST(WindowStart, BadDataStopsTheStartAndTheSoundDevicesLineComesBeforeTheWorldsLines) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const StartCase cases[] = {
        {"bad data", true, "dummy", 3},
        {"no sound device", false, "no_such_driver", 0},
        {"replay in the window with bad data", true, "dummy", 3, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const fs::path assets = dir.path() / "assets", data = dir.path() / "data";
        fs::create_directories(assets);
        for (const auto& f : fs::directory_iterator(std::string(TOSSBALL_SOURCE_DIR) + "/assets"))
            fs::copy(f.path(), assets / f.path().filename());
        if (c.bad_data) {
            std::ifstream in(assets / "character.json");
            nlohmann::json j = nlohmann::json::parse(in);
            j["path_points"].erase(0);
            std::ofstream(assets / "character.json") << j.dump(1);
        }
        const std::string record = (dir.path() / "game.rpl").string();
        if (c.replay) {
            const auto recorded =
                testsupport::run_tossball("--headless --seed 4 --frames 30 --data-dir '" +
                                          (dir.path() / "recorded").string() + "' --record '" + record + "'");
            ASSERT_EQ(recorded.exit_code, 0) << recorded.out;
        }
        // Set inside the command: run_under_xvfb picks the dummy audio driver for every run.
        const std::string command = "env TOSSBALL_ASSETS='" + assets.string() +
                                    "' SDL_AUDIODRIVER=" + c.audio + " '" + TOSSBALL_BINARY +
                                    (c.replay ? "' --replay '" + record + "' --window"
                                              : "' --seed 4 --frames 30 --data-dir '" + data.string() + "'");
        const int status = run_under_xvfb("", command, dir.path() / "terminal.txt");
        const std::string terminal = read_text(dir.path() / "terminal.txt");
        if (terminal.find("there is no window") != std::string::npos)
            GTEST_SKIP() << "this tossball was built without its window";
        ASSERT_TRUE(WIFEXITED(status)) << terminal;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << terminal;
        if (c.replay) {
            EXPECT_NE(terminal.find("character.json: path_points"), std::string::npos) << terminal;
            continue;
        }
        const std::string log = read_text(data / "tossball.log");
        if (c.bad_data) {
            EXPECT_NE(terminal.find("character.json: path_points: has 4 points, a path needs an odd number"),
                      std::string::npos)
                << terminal;
            EXPECT_FALSE(fs::exists(data / "player.dt")) << "nothing saved from a start the data stopped";
        } else {
            // The device is asked before the build starts; the world's lines follow, the menu's last.
            EXPECT_NE(log.substr(0, log.find('\n')).find("[info] no audio device ("), std::string::npos)
                << log;
            EXPECT_NE(log.find("MAIN MENU STATE"), std::string::npos) << log;
            EXPECT_TRUE(fs::exists(data / "player.dt")) << log;
        }
    }
}
