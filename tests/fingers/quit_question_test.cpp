// Escape in the main menu asks before the game ends, and only there: not over the consent question
// of a first start, not in a match (where it pauses).
#include <gtest/gtest.h>

#include "fingers/real_game.h"
#include "flow/Quit_Question.h"
#include "platform/input/input.h"
#include "ui/Pause_Menu.h"

namespace fingers {
namespace {

// Each test plays a fresh game and judges Escape by three readings: the question's own flag, the
// consent entry in the dump and the world's quit request. The consent panel has to be answered
// before Escape can raise the question, so the scripts tap it away first. Asking and quitting are
// checked apart, because an open question must not yet request a quit.
class QuitQuestion : public RealGame {
protected:
    // Press and release get a frame each, so the next call arrives as a new press and not as a key
    // still held.
    void escape() {
        world->input().key_event(engine::Key::escape, true);
        frames(1);
        world->input().key_event(engine::Key::escape, false);
        frames(1);
    }
    // Having no instance reads as not asking, so the check never dereferences null.
    bool asking() { return Quit_Question::instance && Quit_Question::instance->asking(); }
};

TEST_F(QuitQuestion, EscapeInTheMenuAsksAndOnlyQuitLeaves) {
    start();
    play("await state Game_MainMenu_State 5\nwait 0.5\n");
    ASSERT_TRUE(app::make_dump(*world)["ads"]["consent_panel"].get<bool>());
    escape();
    EXPECT_FALSE(asking()) << "the consent question is up: Escape neither asks nor answers it";
    EXPECT_TRUE(app::make_dump(*world)["ads"]["consent_panel"].get<bool>());
    EXPECT_FALSE(world->quit_requested());

    play("tap Button_Consent_No\nwait 0.2\n");
    escape();
    EXPECT_TRUE(asking());
    escape();
    EXPECT_FALSE(asking()) << "a second Escape takes the question back";
    escape();
    play("click Button_Quit_Stay\n");
    EXPECT_FALSE(asking());
    EXPECT_FALSE(world->quit_requested());

    escape();
    play("click Button_Quit_Yes\n");
    EXPECT_TRUE(world->quit_requested());
}

TEST_F(QuitQuestion, EscapeInAMatchPausesAndAsksNothing) {
    start();
    play("await state Game_MainMenu_State 5\ntap Button_Consent_No\nwait 1\nclick ButtonStart\n"
         "await state Game_NormalMode_State 5\nwait 1.5\n");
    escape();
    EXPECT_FALSE(asking());
    EXPECT_TRUE(Pause_Menu::instance->paused());
    EXPECT_FALSE(world->quit_requested());
}

} // namespace
} // namespace fingers
