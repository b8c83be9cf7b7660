// Quick real taps never lock the game: the six ways ordinary fingers broke it, each played on the
// real game and watched by the monkey's watchdog.
#include <gtest/gtest.h>

#include "fingers/real_game.h"
#include "platform/audio/audio_source.h"
#include "support/Global_sound_Ambiance.h"

namespace fingers {
namespace {

// Each case plays its taps, then a stretch of the game in which the watchdog must see nothing
// broken. The bot wins a match where a case needs the win screen, and lets go of the turns there.
struct QuickTaps {
    const char* name;
    bool tutorials_seen;
    const char* script;
};

void PrintTo(const QuickTaps& c, std::ostream* os) {
    *os << c.name;
}

class Taps : public RealGame, public ::testing::WithParamInterface<QuickTaps> {};

TEST_P(Taps, LeaveTheGamePlayable) {
    const QuickTaps& c = GetParam();
    start({c.tutorials_seen});
    play(c.script);
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

INSTANTIATE_TEST_SUITE_P(
    TheSixFaults, Taps,
    ::testing::ValuesIn(std::vector<QuickTaps>{
        // Closing the shop places the won sub-level's successor, with a new target: the opponents,
        // still aiming at the old one, threw once and never again.
        {"win_shop_back_start", true,
         R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
autoplay on
await state Game_Win_State 400
autoplay off
wait 1.5
tap Button_Shop_Result
await state Game_ShopUi_State 2
wait 1
tap Button_Shop_Back
await state Game_MainMenu_State 2
wait 1
tap ButtonStart
await state Game_TimeMode_State 2
wait 28
)"},
        // The shop opened during the count-up of the collected coins: the replay then faded into a
        // match with the shop still flagged open, and every swipe was ignored.
        {"collect_then_shop", true,
         R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
autoplay on
await state Game_Win_State 400
autoplay off
wait 1.5
tap Button_No_Thanks
wait 0.5
tap Button_Collect
wait 0.3
tap Button_Shop_Result
await state Game_TimeMode_State 5
expect dump shop_open false
wait 20
)"},
        // The shop opened in the 0.1 s after start: the match began from the shop, opponents hidden,
        // nobody able to score and nothing left to press.
        {"start_then_shop", true,
         R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
wait 1
tap ButtonStart
wait 0.05
tap Button_Shop
wait 35
expect dump shop_open false
)"},
        // Two taps on start: two start events and every opponent throwing twice as often.
        {"start_twice", true,
         R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
wait 1
tap ButtonStart
wait 0.05
tap ButtonStart
wait 5
)"},
        // Two taps on start on a first play: the match ran under the tutorial panel, and closing
        // the panel started it a second time.
        {"start_twice_first_play", false,
         R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
wait 1
tap ButtonStart
wait 0.05
tap ButtonStart
await tutorial 0 2
expect dump players.1.can_shoot false
wait 1
tap Button_Tutorial_Next
wait 0.5
tap Button_Tutorial_Done
await tutorial -1 2
wait 5
)"},
    }));

// A round that ran on under the fade home handed the human a throw in the main menu; a throw made
// there started the next match 3 units back with a streak of 1.
TEST_F(RealGame, NoThrowSurvivesTheWayHome) {
    start();
    play(R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
wait 1
tap ButtonStart
await state Game_NormalMode_State 2
wait 1
)");
    const engine::Vec3 start_at = human().transform().position();
    // An opponent fills its row: the match is decided and the lose screen follows.
    GameManager::Current_State->Player_Scored(0, 4, false);
    play("await state Game_Lose_State 3\nwait 1\ntap Button_Home\nwait 0.2");
    ASSERT_FALSE(GameManager::WinnerGame) << "the fade has begun";
    // The human's step back ends under the fade, as it does when it finishes just then.
    human().start_routine(human().new_Round_Shoot());
    play("await state Game_MainMenu_State 2\nwait 1.5");
    EXPECT_FALSE(human().m_MainPlayer_CanShoot) << "no throw in the main menu";

    play("swipe 270 200 270 500\nwait 4\ntap ButtonStart\nawait state Game_NormalMode_State 2\nwait 0.5");
    EXPECT_EQ(human().effect_multi, 0);
    EXPECT_FLOAT_EQ(human().transform().position().z, start_at.z)
        << "the match starts where the last one did";
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

// The ambient loop faded to nothing at the first change of level and stayed silent.
TEST_F(RealGame, TheAmbienceComesBackAfterALevelChange) {
    start({true, std::pair{0, 3}}); // the bonus round ends the first level
    auto* ambience = world->scene().find_object_of_type<Global_sound_Ambiance>();
    ASSERT_NE(ambience, nullptr);
    const float volume = ambience->audio_source->volume();
    ASSERT_GT(volume, 0.0f);
    play(R"(
await state Game_MainMenu_State 5
tap Button_Consent_No
autoplay on
await level 1 400
await state Game_NormalMode_State 5
)");
    run_for(0.5f);
    EXPECT_LT(ambience->audio_source->volume(), 0.75f * volume) << "the level change fades it out";
    run_for(3.0f);
    EXPECT_FLOAT_EQ(ambience->audio_source->volume(), volume);
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

} // namespace
} // namespace fingers
