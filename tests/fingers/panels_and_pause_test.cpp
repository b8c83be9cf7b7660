// Real fingers in a match: a press that went down on a panel or a control is the UI's and throws
// nothing, and going home from the pause leaves a level change to finish.
#include <gtest/gtest.h>

#include <utility>

#include "fingers/real_game.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "players/ParabolaController.h"
#include "score/Single_Player_Score.h"
#include "ui/Pause_Menu.h"

namespace fingers {
namespace {

class InAMatch : public RealGame {
protected:
    // A first start (the consent question is up), the tutorials seen, a match started under the
    // question (straight through the game manager: no finger reaches the start control there), and
    // the human allowed to throw.
    void start_a_match(const GameStart& how = {}, const std::string& mode = "Game_NormalMode_State") {
        start(how);
        play("await state Game_MainMenu_State 5\nwait 1\n");
        GameManager::instance->Button_Start();
        play("await state " + mode + " 5\nwait 0.5\n");
        ASSERT_TRUE(human().m_MainPlayer_CanShoot);
    }
    engine::Vec2 centre_of(const std::string& name) {
        for (const engine::ControlOnScreen& c : engine::controls_on_screen(*world))
            if (c.control->object().name() == name) return c.center;
        ADD_FAILURE() << name << " is not on screen";
        return {};
    }
    // Up the screen by a third of its height, as a throw would.
    bool throws_from(engine::Vec2 from) {
        const float up = static_cast<float>(world->screen().height) / 3.0f;
        play("swipe " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(from.x) +
             " " + std::to_string(from.y + up) + " 0.15\nwait 0.1\n");
        return !human().m_MainPlayer_CanShoot;
    }
};

TEST_F(InAMatch, OnlyASwipeFromOpenGroundThrows) {
    start_a_match();
    // Where the bot and the monkey start their throws: nothing of the UI lies there in a match.
    const engine::Vec2 ground{0.5f * static_cast<float>(world->screen().width),
                              0.2f * static_cast<float>(world->screen().height)};

    ASSERT_TRUE(app::make_dump(*world)["ads"]["consent_panel"].get<bool>());
    EXPECT_FALSE(throws_from(ground)) << "the consent question's veil takes the press";
    play("tap Button_Consent_No\nwait 0.2\n");

    EXPECT_EQ(engine::hit_test(*world, ground).target, nullptr);
    EXPECT_FALSE(throws_from(centre_of("Button_Pause")));
    EXPECT_FALSE(Pause_Menu::instance->paused()) << "dragged off the control: no click";

    EXPECT_TRUE(throws_from(ground));
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

struct HomeCase {
    const char* mode;
    std::pair<int, int> saved_level;
};
void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << c.mode;
}
class HomeFromPause : public InAMatch, public ::testing::WithParamInterface<HomeCase> {};

// In a match nothing but its controls stops a touch, whatever the mode shows (the coins, the
// timed mode's cards, the bonus round's balls and banner, a hit's message): a throw may start
// anywhere else.
TEST_F(InAMatch, OnlyControlsStopTouchesInEveryMode) {
    const auto stoppers = [this] {
        std::string found;
        for (const engine::UiElement& e : engine::layout_elements(*world)) {
            if (!e.graphic->raycast_target || e.canvas->mode != engine::CanvasMode::screen) continue;
            // The advert banner takes the touches that land on it, over every screen.
            if (e.graphic->object().name() == "Banner_Advert") continue;
            bool control = false;
            for (const engine::SceneObject* o = &e.graphic->object(); o && !control; o = o->parent())
                control = o->get_component<engine::Selectable>() != nullptr;
            if (!control) found += e.graphic->object().name() + " ";
        }
        return found;
    };
    for (const std::pair<int, int>& level : {std::pair{0, 0}, std::pair{0, 1}, std::pair{0, 3}}) {
        start({true, level});
        play("await state Game_MainMenu_State 5\ntap Button_Consent_No\nwait 0.3\nclick ButtonStart\nwait "
             "1.5\n");
        SCOPED_TRACE(GameManager::Current_State->name());
        EXPECT_EQ(stoppers(), "");
        play("autoplay on\nwait 12\nautoplay off\n");
        EXPECT_EQ(stoppers(), "");
        world.reset();
        reset_statics();
    }
}

// Home from the pause gives the match up (a timed match's clock with it), but a level change under
// way (its old scenery is removed a second after the new one is placed) still finishes.
TEST_P(HomeFromPause, GivesTheMatchUpButLetsALevelChangeFinish) {
    start_a_match({true, GetParam().saved_level}, GetParam().mode);
    play("tap Button_Consent_No\nwait 0.2\n");
    GameManager& gm = *GameManager::instance;
    const engine::Ref<engine::SceneObject> old_level = gm.Level_In_Game;
    gm.Change_Level = true;
    gm.change_Level_SubLevel();
    ASSERT_FALSE(old_level->active_self());

    Pause_Menu::instance->Pause();
    frames(3);
    Pause_Menu::instance->Home();
    run_for(2.0f);
    EXPECT_STREQ(GameManager::Current_State->name(), "Game_MainMenu_State");
    EXPECT_FALSE(old_level) << "the old level stayed in the scene";
    EXPECT_TRUE(gm.Level_In_Game && gm.Level_In_Game->active_self());
    // Nothing of the match plays on in the menu: the game manager runs nothing more for anyone.
    EXPECT_EQ(world->routines().count(&gm), 0u);
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

INSTANTIATE_TEST_SUITE_P(Modes, HomeFromPause,
                         ::testing::Values(HomeCase{"Game_NormalMode_State", {0, 0}},
                                           HomeCase{"Game_TimeMode_State", {0, 1}}),
                         [](const auto& test) { return std::string(test.param.mode).substr(5, 4); });

// A ball on its way to the target when the player goes home from the pause: before the fade has
// covered the screen it would have decided the match over the menu (the win screen and its save,
// or a lose screen that replaces the next match a second into it, its opponents throwing on). A
// throw about to leave the hand would have sent one off under the fade.
struct GiveUpCase {
    const char* what;
    int thrower;    // the player whose ball would decide: 1 wins the match, an opponent loses it
    bool in_flight; // the ball is on its way; else the throw is about to release it
};
void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << c.what;
}
class GivingUp : public InAMatch, public ::testing::WithParamInterface<GiveUpCase> {
protected:
    static Player_Controller& player(int id) {
        return *dynamic_cast<Player_Controller*>(GameManager::Players_Instances.at(static_cast<size_t>(id)));
    }
    Player_Controller& thrower() { return player(GetParam().thrower); }
    // The thrower one hit from a full row, aimed straight at the target as the human aims (an
    // opponent's random error could miss); its ball let go at once, or its throw begun.
    void throw_the_deciding_ball() {
        Player_Controller& p = thrower();
        p.Score_count =
            static_cast<int>(Ui_Manager::instance->m_Single_Player_Score.at(static_cast<size_t>(p.PlayerId))
                                 ->score_Image.size() -
                             1);
        p.m_targetrotation = p.target->transform().position() - p.transform().position();
        p.m_isMainPlayer = true;
        if (GetParam().in_flight)
            p.testUniformShoot();
        else
            p.anim->set_trigger("Shoot");
    }
    static bool a_ball_flies() {
        for (I_Player* p : GameManager::Players_Instances)
            if (dynamic_cast<Player_Controller*>(p)->Parabola_ctr->Animation) return true;
        return false;
    }
};

TEST_P(GivingUp, HomeFromThePauseLeavesNothingOfTheMatch) {
    const GameStart how{true, std::pair{0, 0}};
    start_a_match(how);
    throw_the_deciding_ball();
    const int before = thrower().Score_count;
    int hit_after = 0;
    while (thrower().Score_count == before && hit_after < 300) {
        frames(1);
        ++hit_after;
    }
    ASSERT_LT(hit_after, 300) << "the ball reaches the target";

    // The same match again, paused before the ball arrives (a few frames before, or before it
    // leaves the hand), and given up.
    world.reset();
    reset_statics();
    start_a_match(how);
    throw_the_deciding_ball();
    frames(GetParam().in_flight ? hit_after - 6 : 12);
    ASSERT_EQ(thrower().Score_count, before) << "still on its way";
    ASSERT_EQ(a_ball_flies(), GetParam().in_flight);
    Pause_Menu::instance->Pause();
    frames(2);
    Pause_Menu::instance->Home();
    for (int frame = 0; frame < 120; ++frame) {
        EXPECT_FALSE(a_ball_flies()) << "frame " << frame << " of the way home";
        frames(1);
    }

    EXPECT_STREQ(GameManager::Current_State->name(), "Game_MainMenu_State");
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, -1);
    EXPECT_FALSE(capture->contains("Analytics progression complete"));
    EXPECT_FALSE(capture->contains("Analytics progression fail"));
    const auto saved = SaveSystem::Load_Player_Level();
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::pair(saved->Level_Id, saved->Sub_Level_Id), std::pair(0, 0)) << "no win was saved";
    for (I_Player* p : GameManager::Players_Instances)
        EXPECT_FALSE(dynamic_cast<Player_Controller*>(p)->m_MainPlayer_CanShoot);
    EXPECT_EQ(world->routines().count(GameManager::instance), 0u);

    // The next match is played out, not replaced by the last one's result.
    play("tap Button_Consent_No\nwait 0.5\ntap ButtonStart\nwait 3\n");
    EXPECT_STREQ(GameManager::Current_State->name(), "Game_NormalMode_State");
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

INSTANTIATE_TEST_SUITE_P(Balls, GivingUp,
                         ::testing::Values(GiveUpCase{"the human's ball would win", 1, true},
                                           GiveUpCase{"an opponent's ball would lose", 0, true},
                                           GiveUpCase{"the human's throw would release its ball", 1, false}),
                         [](const auto& test) {
                             return std::string(test.param.thrower == 1 ? "Human" : "Opponent") +
                                    (test.param.in_flight ? "BallInFlight" : "ThrowBegun");
                         });

// The fade that brings a match in still covers it for almost a second after the match began: no
// pause until it has gone, or going home from there would start a second fade over the first.
TEST_F(InAMatch, NoPauseWhileAFadeCoversTheMatch) {
    start_a_match();
    play("tap Button_Consent_No\nwait 0.2\n");
    GameManager& gm = *GameManager::instance;
    gm.start_routine(GameManager::Current_State->fading(gm.fading_Image, true, false));
    run_for(0.6f);
    ASSERT_STREQ(GameManager::Current_State->name(), "Game_NormalMode_State");
    ASSERT_TRUE(gm.fading_Image->object().active_self());
    EXPECT_FALSE(Pause_Menu::can_pause());
    world->input().key_event(engine::Key::escape, true);
    frames(1);
    world->input().key_event(engine::Key::escape, false);
    EXPECT_FALSE(Pause_Menu::instance->paused());
    run_for(1.0f);
    EXPECT_TRUE(Pause_Menu::can_pause());
    EXPECT_FALSE(Pause_Menu::instance->paused());
}

// A player who leaves the window while that fade still covers the match finds it paused on return,
// as they would had they left a moment later.
TEST_F(InAMatch, AFocusLostUnderTheFadePausesOnceTheFadeHasGone) {
    start_a_match();
    play("tap Button_Consent_No\nwait 0.2\n");
    GameManager& gm = *GameManager::instance;
    gm.start_routine(GameManager::Current_State->fading(gm.fading_Image, true, false));
    run_for(0.3f);
    ASSERT_TRUE(gm.fading_Image->object().active_self());
    world->input().lose_focus();
    frames(2);
    EXPECT_FALSE(Pause_Menu::instance->paused());
    run_for(1.5f);
    ASSERT_FALSE(gm.fading_Image->object().active_self());
    EXPECT_TRUE(Pause_Menu::instance->paused());
    EXPECT_EQ(world->time().time_scale, 0.0f);
}

} // namespace
} // namespace fingers
