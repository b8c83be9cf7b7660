// What a player hears, read from the dump's `audio.recent`: every hit on the target sounds, its
// pop climbs with the streak, and presses and coin counts are heard too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/dump_lines.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::dumps_of;
using testsupport::quote;
using testsupport::run_tossball;

namespace {

json play(const std::string& script, const std::string& options = "") {
    testsupport::TempDir data;
    const std::string file = data.str() + "/s.txt";
    std::ofstream(file) << script;
    const auto r = run_tossball("--headless --seed 1 " + options + " --data-dir " + quote(data.str() + "/d") +
                                " --script " + quote(file));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto d = dumps_of(r.out);
    return d.empty() ? json() : d.back();
}

} // namespace

TEST(Sounds, EveryHitIsHeardWithAPopThatClimbsWithTheStreak) {
    // The bot plays a whole normal match: every score is a hit, and the last 32 sounds hold the
    // latest of them.
    const json d =
        play("await state Game_MainMenu_State 5\nawait state Game_Win_State|Game_Lose_State 120\ndump\n",
             "--autoplay --autoplay-error 0");
    const json& recent = d["audio"]["recent"];
    ASSERT_TRUE(recent.is_array()) << d;
    ASSERT_LE(recent.size(), 32u);
    ASSERT_FALSE(recent.empty());
    double last = -1.0;
    int hits = 0;
    for (size_t i = 0; i < recent.size(); ++i) {
        const json& s = recent[i];
        EXPECT_GE(s["time"].get<double>(), last) << "oldest first";
        last = s["time"].get<double>();
        EXPECT_GT(s["volume"].get<double>(), 0.0);
        EXPECT_LE(s["volume"].get<double>(), 1.0);
        if (s["clip"] != "hit") continue;
        ++hits;
        // The knock and the pop start together, the pop named for its streak step.
        ASSERT_LT(i + 1, recent.size());
        const std::string pop = recent[i + 1]["clip"].get<std::string>();
        EXPECT_EQ(pop.rfind("pop_", 0), 0u) << pop;
        EXPECT_EQ(recent[i + 1]["time"], s["time"]);
    }
    EXPECT_GE(hits, 2) << recent;
    // The human player's five hits in a row with a perfect aim: the pop climbed to its fifth step.
    bool fifth = false;
    for (const json& s : recent)
        fifth = fifth || s["clip"] == "pop_5";
    EXPECT_TRUE(fifth) << recent;
}

TEST(Sounds, PressesAndACoinCountAreHeard) {
    // Start, then a won match's coins collected: taps, then the count's ticks.
    // A click presses only what a finger could: each screen is waited for as it slides in.
    const json d =
        play("await state Game_MainMenu_State 5\nclick Button_Consent_No\nwait 1\nclick ButtonStart\n"
             "await tutorial 0 5\nwait 0.5\nclick Button_Tutorial_Next\nwait 0.5\n"
             "click Button_Tutorial_Done\n"
             "autoplay on\nawait state Game_Win_State 120\nautoplay off\nwait 1\n"
             "click Button_No_Thanks\nclick Button_Collect\nwait 1.5\ndump\n");
    int taps = 0, ticks = 0;
    for (const json& s : d["audio"]["recent"]) {
        taps += s["clip"] == "tap";
        ticks += s["clip"] == "coin_tick";
    }
    EXPECT_GE(taps, 2) << d["audio"];
    EXPECT_GE(ticks, 3) << d["audio"]; // 20 coins in a third of a second, a tick at most every 0.07 s
}
