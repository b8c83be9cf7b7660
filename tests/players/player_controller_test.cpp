// The player controller: three spawned players, the human one's swipe rule, resets, outfits and ball looks.
//
// Sections: the match fixture, set-up, the swipe, the release, looks, resets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/class_fields.h"
#include "flow/GameManager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "player_rig.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/InputTouch.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "players/Player_start.h"
#include "ui/Ui_Manager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The two counts differ on purpose in these tests: the length of a player's outfit list tells
// which of the two templates it was built from.
constexpr int kHumanOutfits = 10;
constexpr int kOpponentOutfits = 4;

// Compares component by component, so a failure names the axis that is off. The tolerance is
// absolute, not relative to the size of the vectors.
void expect_near(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- the match fixture ----

// A game manager that never runs (its object stays inactive) holding the spawn positions and the
// identities, the UI manager, the camera rig, a touch source, a backstop for the aiming ray and
// the target, then the three spawn points of a real start.
class Match : public ::testing::Test {
protected:
    // Order matters: the static fields are cleared first, then the manager, cameras, touch source
    // and target are put in place, and the spawn points come last, so that the players find all of
    // it when they are built.
    void SetUp() override {
        reset();
        Scene& scene = world.scene();
        SceneObject& manager_object = scene.create_object("game manager");
        manager_object.set_active(false);
        manager = &manager_object.add_component<GameManager>();
        // Assigned by hand, as the inactive manager object is not relied on to register itself.
        GameManager::instance = manager;
        // The index is the player id. The human player is number 1, in the middle, and players
        // stand one unit behind these points in z.
        manager->pos = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
        // Each identity gets a material of its own, so the tests can tell two identities apart by
        // comparing material pointers.
        for (int i = 0; i < 8; ++i) {
            const std::string name = "rival" + std::to_string(i);
            manager->m_player_Object_static.push_back({name, i, nullptr, Material::make(name, colors::red)});
        }
        // The working list starts as a full copy, so all eight identities are there to be drawn
        // for the two opponents.
        manager->m_player_Object = manager->m_player_Object_static;
        // Two different values, neither of them 0, so the set-up test can tell a saved outfit or
        // ball from a default and from each other.
        GameManager::m_character_skin_id = 3;
        GameManager::m_Ball_skin_id = 2;

        ui = &scene.create_object("ui").add_component<Ui_Manager>();
        SceneObject& main_camera = scene.create_object("Main Camera");
        // The score tests look this camera up through Camera::main to work out where the head is
        // on screen.
        main_camera.set_tag(Camera::kMainTag);
        main_camera.transform().set_position({0, 5, -10});
        main_camera.add_component<Camera>();
        rig = &scene.create_object("rig").add_component<Camera_Follow>();
        rig->Game = &scene.create_object("Game").add_component<VirtualCamera>();
        rig->Win = &scene.create_object("Win").add_component<VirtualCamera>();
        scene.create_object("input").add_component<InputTouch>();

        SceneObject& backstop = scene.create_object("backstop");
        backstop.transform().set_position({0, 0, 20});
        // Centred at z = 20 and 1 deep, so its front face is at 19.5, the distance the release
        // test expects. The width of 200 also catches aims well to the side: a 45° aim reaches it
        // about 20 units off centre.
        backstop.add_component<BoxCollider>().set_size({200, 20, 1});
        SceneObject& target = scene.create_object("Target");
        target.transform().set_position({0, 1, 15});
        // A trigger, so it reports a ball passing through without stopping it.
        target.add_component<BoxCollider>().set_trigger(true);

        RigOptions opponent;
        opponent.outfits = kOpponentOutfits;
        RigOptions human;
        human.outfits = kHumanOutfits;
        for (int i = 0; i < 3; ++i) {
            SceneObject& spawn =
                scene.instantiate(spawn_point(opponent, human, i == 1), manager->pos[size_t(i)]);
            (void)spawn;
        }
        // The spawn points need a few frames to build their players. Checking the list straight
        // after instantiating would be too early.
        frames(3);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // index a list that is too short.
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        for (int i = 0; i < 3; ++i)
            players.push_back(rig_of(*player(i)->player_parent));
    }
    // Runs while the world still exists: the rigs and the static fields point to objects in it and
    // are dropped before the world member is destroyed.
    void TearDown() override {
        players.clear();
        reset();
    }
    static void reset() { content::reset_class_fields(); }

    // The two templates go into a fixed order, opponent at 0 and human at 1, and the main flag
    // picks between them. The lambda captures by value because it runs on instantiation, when the
    // arguments of this function are long gone.
    static Template spawn_point(RigOptions opponent, RigOptions human, bool main) {
        return Template("spawn", [=](Scene& scene) -> SceneObject& {
            SceneObject& o = scene.create_object("Player_start");
            auto& start = o.add_component<Player_start>();
            start.players_prefabs = {player_template(opponent), player_template(human)};
            start.id_Item = 1;
            start.start_main_palyer = main;
            return o;
        });
    }

    // The cast is unchecked and relies on the list holding nothing but Player_Controller objects.
    // An id outside the list throws from at().
    Player_Controller* player(int id) const {
        return static_cast<Player_Controller*>(GameManager::Players_Instances.at(size_t(id)));
    }
    Player_Controller& human() const { return *player(GameManager::mainPlayer); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    // Each touch event is followed by a frame, so the swipe takes the normal route through the
    // touch source. Two frames have passed on return, and a trigger set by the swipe may already
    // have been consumed by the animator.
    void swipe(Vec2 from, Vec2 to) {
        world.input().touch_down(0, from);
        frames(1);
        world.input().touch_up(0, to);
        frames(1);
    }
    // Gives the index of the single active outfit, -1 for none and -2 for more than one. With 2
    // and 5 both active, the first sets 2 and the second turns it into -2, so a forgotten old
    // outfit cannot pass for a correct one.
    static int shown_outfit(const Player_Controller& p) {
        int shown = -1;
        for (size_t i = 0; i < p.list_Clothes.size(); ++i)
            if (p.list_Clothes[i]->active_self()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }
    // Looks the ball's current material up by pointer in the player's own list. The first match
    // counts, and -1 means the material is not in that list.
    static int ball_id(const PlayerRig& r) {
        const auto& looks = r.player->list_ball_materials;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i] == r.ball_look->material) return int(i);
        return -1;
    }

    // Declared first and so destroyed last; the raw pointers below lead into it and own nothing.
    World world;
    GameManager* manager = nullptr;
    Ui_Manager* ui = nullptr;
    Camera_Follow* rig = nullptr;
    std::vector<PlayerRig> players;
};

} // namespace

// ---- set-up ----

TEST_F(Match, ThreeSpawnPointsMakeTwoOpponentsAroundTheHumanPlayer) {
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const PlayerRig& r = players[size_t(id)];
        EXPECT_EQ(r.player->PlayerId, id);
        EXPECT_EQ(r.player->is_MainPlayer(), id == 1);
        EXPECT_EQ(r.player->list_Clothes.size(), size_t(id == 1 ? kHumanOutfits : kOpponentOutfits))
            << "the spawn point at index 1 builds the human player's template";
        // For the human player this is (0, 0, -1): the position from the manager moved back by
        // one.
        expect_near(r.root->transform().position(), manager->pos[size_t(id)] + Vec3{0, 0, -1});
        EXPECT_EQ(r.player->r_GameObject(), r.root);
        EXPECT_EQ(r.player->Root_Container, r.path);
        EXPECT_EQ(r.player->RootEnd, r.points.back());
        EXPECT_EQ(r.player->Parabola_ctr, r.flight);
        // The links between player and flight must lead both ways within one rig. A link to a
        // neighbour's flight would launch the wrong ball.
        EXPECT_EQ(r.flight->player_phy, r.player);
        ASSERT_NE(r.player->headTarget, nullptr);
        EXPECT_EQ(r.player->headTarget->name(), "Camera_HeadTarget");
        EXPECT_EQ(r.player->headTarget->parent(), r.character);
        expect_near(r.player->headTarget->transform().position(),
                    r.character->transform().position() + Vec3{0, 4, 0});
        EXPECT_EQ(r.player->target.get(), world.scene().find("Target"));
        EXPECT_FALSE(r.player->m_MainPlayer_CanShoot) << "only a play state grants the first throw";
        // The aiming error in degrees before any throw was made. It starts between 3.5 and 5 for
        // all three players, the human one included.
        EXPECT_GE(r.player->autoShoot_Accuracy, 3.5f);
        EXPECT_LE(r.player->autoShoot_Accuracy, 5.0f);
    }

    Player_Controller& me = human();
    EXPECT_EQ(GameManager::player_for_shop, &me);
    EXPECT_EQ(shown_outfit(me), 3) << "the saved outfit";
    EXPECT_EQ(ball_id(players[1]), 2) << "the saved ball";
    // The human player's set-up points the game camera at its head target. The opponents are
    // spawned before and after it and must not take the camera over.
    EXPECT_EQ(rig->current_camera, rig->Game);
    EXPECT_EQ(rig->Game->follow.get(), me.headTarget);
    EXPECT_EQ(rig->PlayerFollow, me.headTarget);
    ASSERT_NE(manager->LA_character_shop, nullptr);
    EXPECT_EQ(manager->LA_character_shop->object().name(), "shop_look_at");
    EXPECT_EQ(manager->LA_character_shop->object().parent(), players[1].character);
    // Two units up, half the height of the head target, so the shop camera looks at the body
    // rather than above it.
    expect_near(manager->LA_character_shop->position(),
                players[1].character->transform().position() + Vec3{0, 2, 0});
    EXPECT_EQ(manager->hd_character_shop, &me.headTarget->transform());
    EXPECT_EQ(manager->hd_ball_shop, &players[1].ball->transform());
    EXPECT_EQ(manager->LA_ball_shop, &players[1].flight->lookat->transform());

    // Opponents wear a fresh identity each, and never outfit or ball 0.
    EXPECT_NE(players[0].body_look->material, players[2].body_look->material);
    for (int id : {0, 2}) {
        EXPECT_NE(players[size_t(id)].body_look->material, nullptr);
        EXPECT_GE(ball_id(players[size_t(id)]), 1);
    }
}

// ---- the swipe ----

TEST_F(Match, SwipeRule) {
    // A marker that no swipe here can produce, since accepted aims have y = 0. Finding it
    // unchanged proves that a rejected swipe did not write an aim.
    const Vec3 untouched{7, 7, 7};
    const struct {
        const char* what;
        bool may_shoot, winner, shop;
        Vec2 from, to;
        bool accepted;
        // Screen x becomes world x and screen y becomes world z. From (100, 100) to (300, 300) the
        // difference is (200, 200), so the aim is (0.707, 0, 0.707) whatever the length of the
        // swipe.
        Vec3 aim; // normalized
    } cases[] = {
        {"straight up aims forward", true, false, false, {100, 100}, {100, 400}, true, {0, 0, 1}},
        {"up and right aims right of forward",
         true,
         false,
         false,
         {100, 100},
         {300, 300},
         true,
         normalize(Vec3{1, 0, 1})},
        {"a longer swipe the same way aims the same",
         true,
         false,
         false,
         {100, 100},
         {500, 500},
         true,
         normalize(Vec3{1, 0, 1})},
        {"level is ignored", true, false, false, {100, 100}, {300, 100}, false, untouched},
        {"downward is ignored", true, false, false, {100, 300}, {120, 100}, false, untouched},
        {"before the play state grants it", false, false, false, {100, 100}, {100, 400}, false, untouched},
        {"after the winner is decided", true, true, false, {100, 100}, {100, 400}, false, untouched},
        {"while the shop is open", true, false, true, {100, 100}, {100, 400}, false, untouched},
    };
    Player_Controller& me = human();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves the animator in Throw, which would make the next rejected case
        // look accepted.
        me.anim->play("Idle");
        me.m_targetrotation = untouched;
        // The three conditions are set anew for every row, so no row depends on what the one
        // before it left behind.
        me.MainPlayer_CanShoot(c.may_shoot);
        GameManager::WinnerGame = c.winner;
        ui->isShop = c.shop;

        swipe(c.from, c.to);
        EXPECT_EQ(me.First_Pos, c.from) << "the touch-down is kept whatever happens";
        EXPECT_EQ(me.anim->current_state_name(), c.accepted ? "Throw" : "Idle");
        // An accepted swipe spends the permission. A rejected one leaves it as it was, so with the
        // match decided or the shop open it is still granted afterwards.
        EXPECT_EQ(me.m_MainPlayer_CanShoot, c.may_shoot && !c.accepted);
        // The length of an accepted aim depends on the swipe and is not compared. A rejected aim
        // is compared as it stands, because normalizing would hide a change in length of the
        // marker.
        const Vec3 aim = c.accepted ? normalize(me.m_targetrotation) : me.m_targetrotation;
        expect_near(aim, c.aim);
    }
}

TEST_F(Match, OneSwipePerPermissionEvenWhenTheTouchArrivesTwice) {
    Player_Controller& me = human();
    me.MainPlayer_CanShoot(true);
    // The handlers are called directly, without a frame in between, so the animator cannot consume
    // the trigger before it is checked.
    me.Control_Start({100, 100});
    me.Control_End({100, 300});
    EXPECT_TRUE(me.anim->trigger_pending("Shoot"));
    // Cleared by hand, so that a trigger found pending after the second delivery could have come
    // from nowhere else.
    me.anim->reset_trigger("Shoot");
    me.Control_End({100, 300}); // the second delivery of the same touch-up
    EXPECT_FALSE(me.anim->trigger_pending("Shoot"));

    me.Control_End({100, 50}); // a rejected swipe keeps a granted permission
    me.MainPlayer_CanShoot(true);
    // The touch-down at (100, 100) still counts for all these ends. Ending at y = 90 is downward
    // and keeps the permission; ending at y = 120 is upward and spends it.
    me.Control_End({100, 90});
    EXPECT_TRUE(me.m_MainPlayer_CanShoot);
    me.Control_End({100, 120});
    EXPECT_FALSE(me.m_MainPlayer_CanShoot);
}

// ---- the release ----

TEST_F(Match, ReleaseAimsThePathAtTheBackstopAndLaunchesTheBall) {
    ScopedLogCapture log;
    Player_Controller& me = human();
    const PlayerRig& r = players[1];
    me.MainPlayer_CanShoot(true);
    swipe({100, 100}, {100, 400});
    int guard = 0;
    // The swipe merely starts the animation; the ball leaves at its release point some frames
    // later. The guard gives up after 120 frames, or 2 s, and the assertion below then reports it.
    while (!r.flight->Animation && guard++ < 120)
        frames(1);
    ASSERT_TRUE(r.flight->Animation) << "the throw animation's release launches the ball";
    EXPECT_FALSE(log->contains("npc not active"));
    ASSERT_TRUE(me.hit.has_value());
    // The backstop's centre at 20 less half its depth.
    EXPECT_NEAR(me.hit->point.z, 19.5f, 1e-3f);
    // The path ends 1.5 above the point the ray met, so changing that lift changes where throws
    // come down.
    expect_near(r.points.back()->transform().position(), me.hit->point + Vec3{0, 1.5f, 0});
    expect_near(r.path->transform().forward(), Vec3{0, 0, 1});

    bool shot_heard = false;
    for (const AudioEvent& e : AudioSystem::of(world).headless()->plays())
        if (e.clip == "shoot" && std::abs(e.volume - 0.28f) < 1e-5f) shot_heard = true;
    EXPECT_TRUE(shot_heard);
}

TEST_F(Match, ReleaseThrowsNothingWithoutAHitOrWithThePutAwayBall) {
    ScopedLogCapture log;
    Player_Controller& me = human();
    const PlayerRig& r = players[1];
    me.m_targetrotation = {0, 0, -1}; // backwards: nothing there
    // Calls the release directly, without swipe or animation. The three parts each leave a single
    // reason for not throwing, and the former reason is removed before the next one is tried.
    me.testUniformShoot();
    EXPECT_FALSE(me.hit.has_value());
    EXPECT_FALSE(r.flight->Animation);

    // A good aim again, so the inactive ball is all that can hold the throw back.
    me.m_targetrotation = {0, 0, 1};
    r.ball->set_active(false);
    me.testUniformShoot();
    EXPECT_TRUE(log->contains("npc not active"));
    EXPECT_FALSE(r.flight->Animation);

    // Ball and aim are both in order now, which leaves the decided match as the reason.
    r.ball->set_active(true);
    GameManager::WinnerGame = true;
    me.testUniformShoot();
    EXPECT_FALSE(r.flight->Animation) << "a decided match throws nothing";
}

TEST_F(Match, OpponentAimsAtTheTargetWithinTenDegrees) {
    Player_Controller& rival = *player(0);
    const Vec3 to_target =
        world.scene().find("Target")->transform().position() - rival.transform().position();
    // Drops the height, so the angle measured is the sideways error alone; elevation is checked
    // separately through y.
    auto flat = [](Vec3 v) { return Vec3{v.x, 0.0f, v.z}; };
    // Twenty throws in a row, since the error may differ from throw to throw and the limit has to
    // hold for all of them.
    for (int i = 0; i < 20; ++i) {
        rival.testUniformShoot();
        const float error = angle_between(flat(rival.m_targetrotation), flat(to_target));
        EXPECT_LE(error, 10.0f + 1e-3f);
        // angle_between has no sign, while the stored error may be negative, hence the absolute
        // value. It is read after the throw, when it holds the error that throw used.
        EXPECT_NEAR(error, std::abs(rival.autoShoot_Accuracy), 1e-2f);
        EXPECT_NEAR(rival.m_targetrotation.y, to_target.y, 1e-4f) << "no error in elevation";
    }
}

// ---- looks ----

TEST_F(Match, ChangeClothes) {
    const struct {
        const char* what;
        std::vector<int> ids;
        int shown;   // -1: none
        // Kept apart from what is shown: after 3 and then 0 no outfit is active, yet the current
        // one is entry 0. Starting from nothing, 0 and 1 leave even this unset.
        int current; // -1: none
    } cases[] = {
        {"1 with nothing shown changes nothing", {1}, -1, -1},
        {"0 with nothing shown changes nothing", {0}, -1, -1},
        {"an outfit", {3}, 3, 3},
        {"another one replaces it", {3, 2}, 2, 2},
        {"0 takes it off", {3, 0}, -1, 0},
        {"1 takes it off", {2, 1}, -1, 1},
        {"an id past the list changes nothing", {3, 99}, 3, 3},
    };
    Player_Controller& me = human();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes off the saved outfit and whatever the previous row put on, so that each row starts
        // from nothing shown and no current outfit.
        for (SceneObject* outfit : me.list_Clothes)
            outfit->set_active(false);
        me.current_clothes = nullptr;
        for (int id : c.ids)
            me.change_clothes(id);
        // With ids 3 and 2 the answer must be 2; if outfit 3 stayed active as well, the helper
        // would give -2.
        EXPECT_EQ(shown_outfit(me), c.shown);
        EXPECT_EQ(me.current_clothes, c.current < 0 ? nullptr : me.list_Clothes[size_t(c.current)]);
    }

    me.changeBall_Mats(3);
    EXPECT_EQ(ball_id(players[1]), 3);
}

TEST_F(Match, OpponentsNeverDrawIdZero) {
    // The looks are drawn anew at each reset, so a single round could miss a forbidden id by luck.
    for (int round = 0; round < 30; ++round) {
        for (int id : {0, 2}) {
            player(id)->Player_Reset();
            EXPECT_GE(ball_id(players[size_t(id)]), 1);
            EXPECT_NE(shown_outfit(*player(id)), 0);
        }
    }
    // With two entries per list, id 1 is the only draw.
    PlayerRig& rival = players[0];
    // Cutting both lists to entries 0 and 1 tests the edge of the draw: 0 is excluded, so 1 must
    // come out each time. The reset comes before the check because the ball worn until then may no
    // longer be in the shortened list.
    rival.player->list_ball_materials.resize(2);
    rival.player->list_Clothes.resize(2);
    for (int round = 0; round < 10; ++round) {
        rival.player->Player_Reset();
        EXPECT_EQ(ball_id(rival), 1);
    }
}

// ---- resets ----

TEST_F(Match, PlayerResetPutsEveryoneBackForANewMatch) {
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const PlayerRig& r = players[size_t(id)];
        Player_Controller& p = *r.player;
        // Everything a match can change is first put out of place, because a reset that did
        // nothing would otherwise pass on values that were still fresh.
        p.Score_count = 4;
        p.effect_multi = 2;
        r.character->transform().set_position({9, 9, 9});
        r.character->transform().set_rotation(from_euler(0, 90, 0));
        r.path->transform().set_local_position({0, 3, -6});
        r.animator->set_bool("BackWard", true);
        // No frame is stepped between this and the reset, so the trigger is still pending and it
        // is the reset that has to clear it.
        r.animator->set_trigger("Shoot");
        r.flight->Activate_Desired_effect(1, true);
        // Remembered for the comparison at the end: the human player has to keep these looks,
        // while opponents must change identity.
        const MaterialPtr body_before = r.body_look->material;
        const int outfit_before = shown_outfit(p);
        const int ball_before = ball_id(r);

        p.Player_Reset();
        EXPECT_EQ(p.R_score_Count(), 0);
        EXPECT_EQ(p.effect_multi, 0);
        // For player 0 this is (-3, 0, -1). The same point becomes the target of the backward
        // walk, so a player does not set off after the reset.
        const Vec3 stand = manager->pos[size_t(id)] - Vec3{0, 0, 1};
        expect_near(r.character->transform().position(), stand);
        expect_near(p.Target_Pos_Backward, stand);
        EXPECT_LT(angle_between(r.character->transform().rotation(), quat::identity), 1e-3f);
        // Back under the player at half a unit's height; the ball is then placed one unit above
        // the first point of this path.
        expect_near(r.path->transform().local_position(), {0, 0.5f, 0});
        expect_near(r.ball->transform().position(), r.points[0]->transform().position() + Vec3{0, 1, 0});
        EXPECT_FALSE(r.flight->Animation);
        for (const auto* e : r.effects)
            EXPECT_FALSE(e->object().active_self());
        EXPECT_FALSE(r.animator->get_bool("BackWard"));
        EXPECT_FALSE(r.animator->trigger_pending("Shoot"));
        // The animator never left its idle state here, so asking for a restart would leave a stray
        // trigger behind. The part after the loop covers the other case.
        EXPECT_FALSE(r.animator->trigger_pending("Restart")) << "already idle";
        if (p.is_MainPlayer()) {
            EXPECT_EQ(shown_outfit(p), outfit_before);
            EXPECT_EQ(ball_id(r), ball_before);
            EXPECT_EQ(r.body_look->material, body_before);
        } else {
            EXPECT_NE(r.body_look->material, body_before) << "a fresh identity every match";
        }
    }

    // Stands for the end of a match: the camera is on another player's head and the human player
    // is in the middle of a throw. The human player's reset alone has to bring the game camera
    // back.
    rig->Change_Camera(rig->Win, players[0].player->headTarget);
    players[1].animator->play("Throw");
    human().Player_Reset();
    EXPECT_TRUE(players[1].animator->trigger_pending("Restart")) << "not idle: back to idle";
    EXPECT_EQ(rig->current_camera, rig->Game);
    EXPECT_EQ(rig->Game->follow.get(), human().headTarget);
    EXPECT_FALSE(rig->Win->object().active_self());
}

TEST_F(Match, ResetFindsTheTargetOfTheNewSubLevel) {
    world.scene().destroy(*world.scene().find("Target"));
    // Lets the destruction take effect, so the reset cannot find the old target again.
    frames(1);
    player(0)->Player_Reset();
    frames(3);
    // A missing target is no failure: the reference stays empty across frames.
    EXPECT_EQ(player(0)->target.get(), nullptr) << "no target yet: it keeps looking";

    SceneObject& next = world.scene().create_object("Target");
    frames(1);
    // Found by its name within one frame and without another reset, since the search was still
    // running. Player 2 below finds it during the reset itself, with no frame in between.
    EXPECT_EQ(player(0)->target.get(), &next);
    player(2)->Player_Reset();
    EXPECT_EQ(player(2)->target.get(), &next);
}

TEST_F(Match, BallResetLeavesThePlayerWhereItStands) {
    const PlayerRig& r = players[2];
    r.character->transform().set_position({5, 0, -7});
    r.character->transform().set_rotation(from_euler(0, 45, 0));
    // Unlike Player_Reset this keeps the position, but the character is still turned to face
    // forward and the ball goes back above the start of the path.
    r.player->Ball_Reset();
    expect_near(r.character->transform().position(), {5, 0, -7});
    EXPECT_LT(angle_between(r.character->transform().rotation(), quat::identity), 1e-3f);
    expect_near(r.ball->transform().position(), r.points[0]->transform().position() + Vec3{0, 1, 0});
}

TEST_F(Match, ShopFromTheResultScreensHidesOnlyTheOpponents) {
    for (int id = 0; id < 3; ++id)
        player(id)->GameOver_To_ShopUi();
    EXPECT_FALSE(players[0].root->active_self());
    EXPECT_TRUE(players[1].root->active_self());
    EXPECT_FALSE(players[2].root->active_self());
    // Despite the name, true makes the player visible again.
    player(0)->Hide(true);
    EXPECT_TRUE(players[0].root->active_self());

    human().win_to_mainmenu();
    EXPECT_TRUE(players[1].root->active_self());
    // Going back to the main menu also brings the human player's ball to rest.
    expect_near(players[1].body->velocity(), Vec3{0.0f});
}

TEST_F(Match, ScoreTextFloatsOverTheHead) {
    SceneObject& canvas = world.scene().create_object("canvas");
    canvas.add_component<Canvas>();
    SceneObject& label = world.scene().create_object("score", &canvas);
    auto& box = label.add_component<RectTransform>();
    // Off centre on purpose, so the text would not lie over the head without being placed there.
    box.anchor = {0.2f, 0.7f};
    human().Score = &label.add_component<Text>();
    frames(2);

    // The expected place comes from the same camera and head target, in screen pixels, with half a
    // pixel of tolerance on each axis.
    const Vec3 head =
        Camera::main(world.scene())->world_to_screen(human().headTarget->transform().position());
    const std::optional<UiRect> on_screen = box.screen_rect();
    ASSERT_TRUE(on_screen.has_value());
    EXPECT_NEAR(on_screen->center().x, head.x, 0.5f);
    EXPECT_NEAR(on_screen->center().y, head.y, 0.5f);
}

// The name is placed again only when something it is placed from changed: each change below
// must bring it back over the head.
TEST_F(Match, ScoreTextFollowsEveryChangeOfWhatPlacesIt) {
    SceneObject& canvas_object = world.scene().create_object("canvas");
    auto& canvas = canvas_object.add_component<Canvas>();
    // A panel between canvas and text, so that changes to a parent's anchor, size or position
    // affect where the text lands as well.
    SceneObject& panel = world.scene().create_object("panel", &canvas_object);
    auto& panel_box = panel.add_component<RectTransform>();
    panel_box.size = {600.0f, 400.0f};
    SceneObject& label = world.scene().create_object("score", &panel);
    auto& box = label.add_component<RectTransform>();
    box.anchor = {0.2f, 0.7f};
    human().Score = &label.add_component<Text>();
    Camera& lens = *Camera::main(world.scene());
    Transform& camera = lens.transform();

    // The rows build on each other: each change is made on top of all earlier ones and nothing is
    // put back, so reordering them changes what they test.
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"nothing", [] {}},
        {"the camera moves",
         [&] {
             camera.set_position(camera.position() + Vec3{1.0f, 0.5f, 0.0f});
         }},
        {"the camera turns", [&] { camera.rotate_around_world(vec3::up, 5.0f); }},
        {"the lens widens", [&] { lens.field_of_view += 10.0f; }},
        {"the player moves",
         [&] {
             players[1].root->transform().translate({0.5f, 0.0f, 1.0f});
         }},
        {"the screen changes shape",
         [&] {
             world.screen() = {800, 600};
         }},
        {"the text is moved away",
         [&] {
             // Moves the text itself. It has to return to the head although neither the camera nor
             // the player has moved.
             label.transform().set_local_position({300.0f, -200.0f, 0.0f});
         }},
        {"its anchor changes",
         [&] {
             box.anchor = {0.9f, 0.1f};
         }},
        {"its pivot changes",
         [&] {
             // From here on the middle of the text is no longer what sits over the head, which is
             // why the check below works with the pivot.
             box.pivot = {0.0f, 1.0f};
         }},
        {"its size changes",
         [&] {
             box.size = {10.0f, 300.0f};
         }},
        {"the panel's anchor changes",
         [&] {
             panel_box.anchor = {0.0f, 0.0f};
         }},
        {"the panel moves",
         [&] {
             panel.transform().set_local_position({-50.0f, 80.0f, 0.0f});
         }},
        {"the canvas's reference changes",
         [&] {
             canvas.reference_resolution = {720.0f, 1280.0f};
         }},
        {"the canvas's scaling changes", [&] { canvas.scaling = CanvasScaling::fit; }},
        {"the text goes to another parent", [&] { label.set_parent(&canvas_object, false); }},
        // The name moves on screen in the same frame as what it is placed in changes.
        {"the camera moves, the panel too",
         [&] {
             camera.set_position(camera.position() + Vec3{-0.5f, 0.25f, 0.0f});
             // An earlier row moved the text out to the canvas. It has to be under the panel again
             // for the panel's changes in this row and the next to matter.
             label.set_parent(&panel, false);
             panel.transform().set_local_position({40.0f, -30.0f, 0.0f});
         }},
        {"the camera moves, the panel's size changes",
         [&] {
             camera.set_position(camera.position() + Vec3{0.25f, 0.0f, 0.5f});
             panel_box.anchor = {0.5f, 0.5f};
             panel_box.size = {300.0f, 900.0f};
         }},
        {"the camera moves, the screen changes",
         [&] {
             camera.set_position(camera.position() + Vec3{0.0f, -0.5f, 0.0f});
             world.screen() = {540, 960};
         }},
    };
    for (const auto& c : cases) {
        frames(2); // settled: the second frame finds nothing changed
        c.make();
        // One frame and no more: the text has to be right in the same frame as the change, not one
        // frame late.
        frames(1);
        // Worked out again after the frame, because several rows move the camera, the player or
        // the screen and with them the head's place.
        const Vec3 head = lens.world_to_screen(human().headTarget->transform().position());
        const std::optional<UiRect> on_screen = box.screen_rect();
        ASSERT_TRUE(on_screen.has_value()) << c.change;
        // With pivot (0, 1) and size (10, 300), the middle of the text is 5 and 150 canvas units
        // away from the pivot, so comparing the centre would fail for a text that is placed
        // correctly.
        const Vec2 pivot = on_screen->min + box.pivot * on_screen->size; // what lands on the head
        EXPECT_NEAR(pivot.x, head.x, 0.5f) << c.change;
        EXPECT_NEAR(pivot.y, head.y, 0.5f) << c.change;
    }
}
