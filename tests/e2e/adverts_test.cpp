// The real binary with adverts: consent refused on a first start, a won match's coins multiplied by a
// rewarded advert, five times the coins in "/Currency.dt".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::quote;
using testsupport::run_tossball;

namespace {

// Plays one scripted run of the real binary in a fresh data folder, then checks it twice: by the
// last JSON line it printed and by its save files, which later --inspect-save runs print the same
// way. The helper keeps the last line starting with '{', or null if there is none.
json last_dump(const std::string& out) {
    json found;
    std::istringstream lines(out);
    // Text that does not parse gives a discarded value instead of throwing, and still replaces the
    // dump before it.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') found = json::parse(line, nullptr, false);
    return found;
}

TEST(Adverts, RefusedConsentThenAMultipliedWinPaysFiveTimesTheCoins) {
    testsupport::TempDir data;
    const auto r =
        run_tossball("--headless --seed 1 --autoplay --data-dir " + quote(data.str()) + " --script " +
                     quote(std::string(TOSSBALL_TEST_DIR) + "/e2e/scenarios/adverts.script"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const json d = last_dump(r.out);
    // A normal win pays 20 coins, so the multiplied one gives 20 x 5 = 100.
    EXPECT_EQ(d["coins"], 100) << d;
    const json& ads = d["ads"];
    EXPECT_EQ(ads["consent"], 0);
    EXPECT_EQ(ads["consent_panel"], false);
    EXPECT_EQ(ads["npa"], "1");
    EXPECT_TRUE(ads["showing"].is_null());
    EXPECT_EQ(ads["requests"]["banner"], 1);
    EXPECT_EQ(ads["requests"]["rewarded"], 3) << "the first, one after the earning, one after the close";
    EXPECT_NE(r.out.find("reward type    3"), std::string::npos);

    // The game has exited by now, so this reads what reached the disk.
    const auto saved = run_tossball("--inspect-save " + quote(data.str() + "/Currency.dt"));
    ASSERT_EQ(saved.exit_code, 0) << saved.out;
    EXPECT_EQ(last_dump(saved.out)["members"]["Currency_Count"], 100);
    const auto consent = run_tossball("--inspect-save " + quote(data.str() + "/gdpr.dt"));
    EXPECT_EQ(last_dump(consent.out)["members"]["Granted"], 0);
}

} // namespace
