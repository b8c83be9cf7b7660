// Seven faults found from outside, each played by a scenario script on the real binary (seed 1, a
// first start): going home from the pause with a ball near the target, two shop visits, a page
// turned as a snap-back settles, adverts that fail to load or show, FREE COINS and x5 on the win
// screen, touches on the banner, and a click under the consent question.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testsupport::quote;
using testsupport::run_tossball;

namespace {

struct FaultCase {
    const char* script;
    int exit_code;
    const char* output; // a line the run must print, or ""
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.script;
}
class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, PlayAsTheyShould) {
    const FaultCase& c = GetParam();
    testsupport::TempDir data;
    const auto r = run_tossball("--headless --quiet --seed 1 --data-dir " + quote(data.str()) + " --script " +
                                quote(std::string(TOSSBALL_TEST_DIR) + "/e2e/scenarios/faults/" + c.script));
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Faults,
    ::testing::Values(
        FaultCase{"1_home_from_pause.script", 0, ""}, FaultCase{"2_shop_keeps_opponents.script", 0, ""},
        FaultCase{"3_page_turn_after_snap_back.script", 0, ""},
        FaultCase{"4_adverts_come_back.script", 0, ""}, FaultCase{"5_free_coins_and_x5.script", 0, ""},
        FaultCase{"6_banner_takes_touches.script", 0, ""},
        FaultCase{"7_click_as_a_finger.script", 1,
                  "7_click_as_a_finger.script:4: the UI control \"ButtonStart\" is covered by "
                  "\"Consent_Panel\"; controls that can be clicked now: \"Button_Consent_Yes\", "
                  "\"Button_Consent_No\""}),
    [](const auto& test) { return "fault" + std::to_string(test.index + 1); });

} // namespace
