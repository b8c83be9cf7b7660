// The script commands that play as fingers do: `tap NAME` and `autoplay on|off`.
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

} // namespace
} // namespace fingers
