// The script commands that play as fingers do: `tap NAME` and `autoplay on|off`; and `ad`, which
// finishes the advert on show or has the stand-in network fail on request.
#include <gtest/gtest.h>

#include "fingers/real_game.h"

namespace fingers {
namespace {

TEST(FingerCommands, BadLinesAreRefusedBeforeTheGameStarts) {
    const app::ScriptCommands commands;
    const std::pair<const char*, const char*> bad[] = {
        {"tap", "usage: tap NAME"},
        {"autoplay", "usage: autoplay on|off"},
        {"autoplay maybe", "autoplay takes on or off, got \"maybe\""},
        {"autoplay on now", "usage: autoplay on|off"},
        {"ad", "usage: ad earn|close | ad fail-load FORMAT [N] | ad fail-show FORMAT"},
        {"ad skip", "ad takes earn, close, fail-load or fail-show, got \"skip\""},
        {"ad fail-load", "usage: ad earn|close | ad fail-load FORMAT [N] | ad fail-show FORMAT"},
        {"ad fail-load video", "FORMAT must be banner, interstitial or rewarded, got \"video\""},
        {"ad fail-load rewarded 0", "N must be from 1 to 1000, got \"0\""},
        {"ad fail-load rewarded two", "N must be a whole number of 0 or more, got \"two\""},
        {"ad fail-show banner",
         "a banner is shown by its load and has no show to fail; fail-show takes interstitial or rewarded"},
        {"ad fail-show rewarded 2", "usage: ad earn|close | ad fail-load FORMAT [N] | ad fail-show FORMAT"},
    };
    for (const auto& [line, message] : bad) {
        SCOPED_TRACE(line);
        try {
            app::parse_script_text("s.txt", line, commands);
            ADD_FAILURE() << "accepted";
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("s.txt:1: ") + message);
        }
    }
}

// A tap goes where the control stands and hit-testing decides who gets it: a control of a screen
// that is not on show takes nothing, and only a name nobody has is an error.
TEST_F(RealGame, TapPressesWhatIsUnderTheFingerAndAutoplayTakesOrLeavesTheTurns) {
    start();
    play(R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
wait 1
tap Button_Shop_Back
wait 0.5
expect dump state Game_MainMenu_State
tap ButtonStart
await state Game_NormalMode_State 2
autoplay on
await players.1.streak 1 60
autoplay off
await players.1.can_shoot true 20
wait 5
expect dump players.1.can_shoot true
)");
    EXPECT_EQ(dog->breaches(), 0) << breaches();

    const app::ScriptCommands commands;
    app::Script script = app::parse_script_text("s.txt", "tap Nobody_Here", commands);
    app::ScriptContext ctx{*world, *capture, [this] { return app::make_dump(*world); }, {}, {}};
    EXPECT_EQ(script.lines[0].step->tick(ctx), app::StepStatus::failed);
    EXPECT_EQ(ctx.failure, "no object is named or tagged \"Nobody_Here\"");
}

// The stand-in fails the loads and the show it is asked to, and the game asks again.
TEST_F(RealGame, AdFailLoadAndFailShowAreTheNetworksNextAnswers) {
    start();
    play(R"(
await state Game_MainMenu_State 5
ad fail-load rewarded 2
tap Button_Consent_No
wait 2
expect dump ads.reward_loaded false
expect dump ads.requests.rewarded 1
await ads.requests.rewarded 2 5
await ads.reward_loaded true 15
expect dump ads.requests.rewarded 3
# The claim button looks for a loaded advert every 3 s.
wait 3.1
ad fail-show rewarded
click Button_Claim
frames 3
expect dump ads.showing null
expect dump ads.requests.rewarded 4
expect log HandleRewardedAdFailedToShow event received with message: The ad could not be shown.
await ads.reward_loaded true 2
)");
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

} // namespace
} // namespace fingers
