// A player's round: opponents' aim and pauses, hits and misses, the step back, the next round, a
// decided match, the bonus balls and the win and lose reactions.
//
// Sections: the round fixture, opponents, hits, misses, a decided match, the bonus, the end of a match.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Game_BonusMode_State.h"
#include "hazards/moveTarget.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "player_rig.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/InputTouch.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "players/Player_start.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/confeti_effect.h"
#include "support/game_world.h"
#include "ui/Ui_Manager.h"

using namespace engine;

namespace {

// The time step of the simulation. Durations below turn into whole frames of this length, which is
// why timing checks allow a frame or two of slack.
constexpr float kFrame = 1.0f / 60.0f;

// Compares each axis on its own, so the tolerance is per component and not a distance.
void expect_near(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Degrees about the vertical, positive towards +x.
float yaw(Vec3 v) {
    // The height is ignored. {0, 0, 1} gives 0 degrees and {1, 0, 0} gives 90.
    return std::atan2(v.x, v.z) * 180.0f / 3.14159265f;
}

// The arguments of one Player_Scored call; score_Count is the count before that hit.
struct Scored {
    int id, score_Count;
    bool isMainPlayer;
};

// A play state that only books the hits; `deciding` makes the next hit decide the match.
class BookingState : public Game_Base_State {
public:
    const char* name() const override { return "BookingState"; }
    void EnterState() override {}
    void Disable_UI() override {}
    // The returned value is the player's new count: a first hit arrives with 0 and returns 1. The
    // decision is set before returning, so the caller already sees a decided match when it goes on
    // to react to the hit.
    int Player_Scored(int id, int score_Count, bool isMainPlayer) override {
        scored.push_back({id, score_Count, isMainPlayer});
        if (deciding) GameManager::WinnerGame = true;
        return score_Count + 1;
    }
    void Count_shoot() override { ++counted; }
    using Game_Base_State::start_throwing;
    std::vector<Scored> scored;
    bool deciding = false;
    int counted = 0;
};

// The bonus mode as it is, but its ending only books who ended it and decides the match.
class BookedBonus : public Game_BonusMode_State {
public:
    // Replaces the inherited ending, so no end-of-match routines run from here. Each call is
    // booked, which lets a test prove that the bonus ended exactly once.
    void End_Modes_Game(int id, const std::vector<I_Player*>&, engine::Component&) override {
        ended.push_back(id);
        GameManager::WinnerGame = true;
    }
    std::vector<int> ended;
};

// An empty component whose only use is to own routines that are not started on a player.
struct Host : Component {};

// ---- the round fixture ----

// Three players as a real start spawns them, before a target on a solid stand with a backstop far
// behind; the confetti, the motivational panel, the coin manager and the camera rig; a play state
// that books the hits. The game manager's object stays inactive: it holds the spawn positions and
// the identities, and never runs.
class Round : public ::testing::Test {
protected:
    // Builds the world from the bottom up: the manager with its statics, then the cameras, effects
    // and target, and the players last, since they look up the target and the manager's data as
    // they start.
    void SetUp() override {
        world.service<PhysicsWorld>();
        world.service<TweenManager>();
        world.service<AnimatorSystem>();
        Scene& scene = world.scene();
        SceneObject& manager_object = scene.create_object("game manager");
        manager_object.set_active(false);
        manager = &manager_object.add_component<GameManager>();
        GameManager::instance = manager;
        manager->pos = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            const std::string name = "rival" + std::to_string(i);
            // Eight identities for three players, with the id equal to the list index.
            manager->m_player_Object_static.push_back({name, i, nullptr, Material::make(name, colors::red)});
        }
        manager->m_player_Object = manager->m_player_Object_static;
        // A static now points at a member of this fixture, so the world must be ended before the
        // fixture's members are destroyed.
        GameManager::Current_State = &state;
        bonus.ended.clear();

        scene.create_object("ui").add_component<Ui_Manager>();
        SceneObject& main_camera = scene.create_object("Main Camera");
        main_camera.set_tag(Camera::kMainTag);
        main_camera.add_component<Camera>();
        rig = &scene.create_object("rig").add_component<Camera_Follow>();
        rig->Game = &scene.create_object("Game").add_component<VirtualCamera>();
        rig->Win = &scene.create_object("Win").add_component<VirtualCamera>();
        scene.create_object("input").add_component<InputTouch>();
        host = &scene.create_object("host").add_component<Host>();
        coins = &scene.create_object("coins").add_component<Score_Manager>();

        SceneObject& confetti_object = scene.create_object("confetti");
        confetti = &confetti_object.add_component<confeti_effect>();
        confetti->normal = {&scene.create_object("burst", &confetti_object).add_component<ParticleSystem>()};
        // The burst starts hidden, so confetti_on() turns true only when a cheer switches it on.
        confetti->normal[0]->object().set_active(false);

        SceneObject& canvas = scene.create_object("canvas");
        motivation = &canvas.add_component<Motivationnal_text>();
        motivation->Motivation_Text_parent = &scene.create_object("panel", &canvas);
        motivation->background =
            &scene.create_object("background", motivation->Motivation_Text_parent).add_component<Image>();
        motivation->Motivation_Text =
            &scene.create_object("message", motivation->Motivation_Text_parent).add_component<Text>();
        // The new score picks the message: a first hit makes the score 1, and the tests below
        // expect "Great!", the entry at index 1.
        motivation->Text_Motivation = {"Nice!", "Great!", "Super!"};
        motivation->colors = {colors::red, colors::green, colors::blue};

        // The front face lies at z = 19.5 and the wall reaches 100 units to either side. From x =
        // 0, an aim along {1, 0, 1} meets it at about x = 19.5, while {1, 0, 0.001} would need x =
        // 19500 and passes it by. That is the difference between a ball that misses and one aimed
        // at nothing.
        SceneObject& backstop = scene.create_object("backstop");
        backstop.transform().set_position({0, 0, 20});
        backstop.add_component<BoxCollider>().set_size({200, 20, 1});
        SceneObject& stand = scene.create_object("stand");
        stand.transform().set_position({0, 0.75f, 11});
        stand.add_component<BoxCollider>().set_size({0.7f, 1.5f, 0.7f});
        // As the levels build it: the origin at the stand's foot, the volume on top.
        target = &scene.create_object("Target");
        // With the centre at 2.2 and radius 1.2, the volume spans heights 1.0 to 3.4 and so
        // overlaps the stand's top at 1.5.
        target->transform().set_position({0, 0, 11});
        auto& volume = target->add_component<SphereCollider>();
        volume.set_trigger(true);
        volume.set_radius(1.2f);
        volume.set_center({0, 2.2f, 0});
        marker = &target->add_component<moveTarget>();

        // The middle spawn point, at x = 0, becomes the human player and faces the target straight
        // on.
        for (int i = 0; i < 3; ++i)
            scene.instantiate(spawn_point(i == 1), manager->pos[size_t(i)]);
        // The spawn points need steps to create their players. The count is asserted before the
        // handles are collected, because player(i) indexes that list.
        frames(3);
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        for (int i = 0; i < 3; ++i)
            players.push_back(rig_of(*player(i).player_parent));
    }
    void TearDown() override {
        // The handles point into the world, so they go first.
        players.clear();
        tw.end_world(); // while the play states it points at still stand
    }
    // Captures the flag by value, since the template outlives this call's arguments.
    static Template spawn_point(bool main) {
        return Template("spawn", [=](Scene& scene) -> SceneObject& {
            SceneObject& o = scene.create_object("Player_start");
            auto& start = o.add_component<Player_start>();
            start.players_prefabs = {player_template(), player_template()};
            start.id_Item = 1;
            start.start_main_palyer = main;
            return o;
        });
    }

    // The id is the index into the list of instances; at() throws for an id that was never
    // spawned. The cast holds because every player here is built from player_template.
    Player_Controller& player(int id) const {
        return *static_cast<Player_Controller*>(GameManager::Players_Instances.at(size_t(id)));
    }
    Player_Controller& human() const { return player(GameManager::mainPlayer); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    // Rounds to the nearest frame, so float error cannot drop one: 0.15 s is 9 frames, even if the
    // division gives slightly less than 9.
    void run_for(float seconds) { frames(int(std::lround(seconds / kFrame))); }
    // Steps until `done` holds; the seconds it took, or a negative value after `limit`.
    float run_until(const std::function<bool()>& done, float limit = 10.0f) {
        // The condition is checked before the first step, so one that already holds returns 0
        // without advancing time. Callers must therefore make sure the condition is false
        // beforehand when they want to measure a wait.
        const float start = world.time().since_load();
        while (!done()) {
            if (world.time().since_load() - start > limit) return -1.0f;
            world.step(kFrame);
        }
        return world.time().since_load() - start;
    }
    // Press and release fall in separate frames, so the input code sees both edges; only the two
    // end points are given.
    void swipe(Vec2 from, Vec2 to) {
        world.input().touch_down(0, from);
        frames(1);
        world.input().touch_up(0, to);
        frames(1);
    }
    // A throw is on its way: its watch runs as the release starts it.
    void release_without_flight(Player_Controller& p) { p.start_routine(p.Checking_For_In_target()); }
    // The trigger stays pending until the animator takes it and enters Throw, so both stages count
    // as a request.
    static bool requested_a_throw(const Player_Controller& p) {
        return p.anim->trigger_pending("Shoot") || p.anim->current_state_name() == "Throw";
    }
    bool confetti_on() const { return confetti->normal[0]->object().active_self(); }

    // Declared before the two states, so it is destroyed after them. That order is why TearDown
    // ends the world explicitly.
    testsupport::GameWorld tw{11};
    World& world = tw.world();
    testsupport::TempDir const& data = tw.data();
    BookingState state;
    BookedBonus bonus;
    GameManager* manager = nullptr;
    Camera_Follow* rig = nullptr;
    Host* host = nullptr;
    Score_Manager* coins = nullptr;
    confeti_effect* confetti = nullptr;
    Motivationnal_text* motivation = nullptr;
    SceneObject* target = nullptr;
    moveTarget* marker = nullptr;
    std::vector<PlayerRig> players;
};

} // namespace

// ---- opponents ----

TEST_F(Round, PlayersFindTheTargetThroughItsMarker) {
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(player(id).target.get(), target);
    // A marked target wins over a volume that is only named like one.
    SceneObject& mover = world.scene().create_object("Mover");
    // The newer marker takes over the class-wide place once a frame has passed; the assertion
    // confirms that before the lookup is tried.
    mover.add_component<moveTarget>();
    frames(1);
    ASSERT_EQ(moveTarget::instance, mover.get_component<moveTarget>());
    // A reset looks the target up again, so the player switches to Mover without being respawned.
    player(0).Player_Reset();
    EXPECT_EQ(player(0).target.get(), &mover);
    // Without the class-wide place (a target that has just left it), the scene is asked.
    moveTarget::instance = nullptr;
    // Both marked objects are still in the scene here, and the search is expected to return the
    // original target.
    player(2).Player_Reset();
    EXPECT_EQ(player(2).target.get(), target);
}

TEST_F(Round, OpponentAimSpreadFollowsTheTargetsMotion) {
    // The spread is the largest error in degrees to either side; a moving target widens it from 10
    // to 15, whichever way it moves.
    const struct {
        int direction;
        float spread;
    } cases[] = {{0, 10.0f}, {1, 15.0f}, {-1, 15.0f}};
    Player_Controller& rival = player(2);
    // The reference direction, against which the error is measured. For a rival at x = 3 and the
    // target at z = 11 it is about -15.3 degrees.
    const float to_target = yaw(target->transform().position() - rival.transform().position());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        marker->direction = c.direction;
        float lowest = 0.0f, highest = 0.0f;
        // If the error is drawn evenly, one draw has a 5 percent chance of landing in the outer
        // tenth on a given side, so 300 draws miss it with a chance of about 2 in 10 million.
        for (int i = 0; i < 300; ++i) {
            rival.testUniformShoot();
            const float r = rival.autoShoot_Accuracy;
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
            // The error is mirrored for a target moving the negative way: an error of 5 turns the
            // aim by +5 for direction 1 and by -5 for direction -1. A still target takes the error
            // as it is.
            const float turn = c.direction == 0 ? r : r * float(c.direction);
            EXPECT_NEAR(yaw(rival.m_targetrotation) - to_target, turn, 1e-2f);
            EXPECT_NEAR(rival.m_targetrotation.y, 0.0f, 1e-4f) << "no error in elevation";
        }
        EXPECT_GE(lowest, -c.spread);
        EXPECT_LE(highest, c.spread);
        EXPECT_LT(lowest, -0.9f * c.spread) << "the whole spread is used";
        EXPECT_GT(highest, 0.9f * c.spread);
    }
}

TEST_F(Round, OpponentPausesBeforeEachThrow) {
    Player_Controller& rival = player(0);
    float shortest = 10.0f, longest = 0.0f;
    for (int i = 0; i < 25; ++i) {
        // The reset stops the previous routine and its throw, so each measurement starts with no
        // request pending.
        rival.Player_Reset();
        frames(1);
        rival.start_routine(rival.AI_Shoot());
        // The limit of 4 s lies beyond the longest pause of 3 s, so a negative result means that
        // no throw was requested at all.
        const float took = run_until([&] { return requested_a_throw(rival); }, 4.0f);
        ASSERT_GE(took, 0.0f);
        EXPECT_GE(rival.wait.seconds, 0.8f);
        EXPECT_LE(rival.wait.seconds, 3.0f);
        // Compares the measured time with the drawn one, allowing two frames for starting the
        // routine and for the trigger to show.
        EXPECT_NEAR(took, rival.wait.seconds, 2 * kFrame);
        shortest = std::min(shortest, rival.wait.seconds);
        longest = std::max(longest, rival.wait.seconds);
    }
    // These two bounds show that the pause really varies across its range and does not sit near
    // one value.
    EXPECT_LT(shortest, 1.3f);
    EXPECT_GT(longest, 2.5f);
}

// ---- hits ----

TEST_F(Round, ASwipeStraightAtTheTargetScoresOnceWhateverTheSubscriptions) {
    Player_Controller& me = human();
    const PlayerRig& r = players[1];
    me.Player_Reset();
    me.Player_Reset(); // three subscriptions now
    // A trigger volume across the ball's way, spanning z 3.5 to 4.5. Passing it raises a trigger
    // event too, but its name is not the target's, so it must not score.
    SceneObject& gate = world.scene().create_object("Gate");
    gate.transform().set_position({0, 3, 4});
    gate.add_component<BoxCollider>().set_trigger(true);
    gate.get_component<BoxCollider>()->set_size({3, 3, 1});

    me.MainPlayer_CanShoot(true);
    // Equal x at both ends makes the swipe straight up the screen, which aims straight ahead.
    swipe({300, 100}, {300, 400});
    ASSERT_GE(run_until([&] { return me.InTarget; }, 3.0f), 0.0f) << "the ball reaches the volume";
    ASSERT_EQ(state.scored.size(), 1u) << "once per throw, and never for another volume";
    EXPECT_EQ(state.scored[0].id, 1);
    // The state receives the old count, 0, and its return value becomes the player's count, 1.
    EXPECT_EQ(state.scored[0].score_Count, 0);
    EXPECT_TRUE(state.scored[0].isMainPlayer);
    EXPECT_EQ(me.Score_count, 1);
    EXPECT_FALSE(r.ball->active_self()) << "put away";

    // InTarget is still set at this point, and a second report for the same throw must change
    // nothing.
    me.collisiontriggere("Target"); // a late report of the same throw
    EXPECT_EQ(state.scored.size(), 1u);
}

TEST_F(Round, AHitGrowsTheStreakStepsBackAndBeginsTheNextRound) {
    // Runs the human first and a rival second. The confetti and the message are shared, so they
    // are cleared on each pass to show that the rival's hit does not set them off.
    for (int id : {1, 0}) {
        SCOPED_TRACE(id);
        Player_Controller& p = player(id);
        const PlayerRig& r = players[size_t(id)];
        const bool human_player = id == 1;
        p.Player_Reset();
        state.scored.clear();
        confetti->activate_all(confetti->normal, false);
        motivation->Motivation_Text->text = "";
        frames(1);
        const Vec3 stand = r.character->transform().position();
        // Starts from a streak of 2, so that growing to 3 can be told apart from being set to a
        // fixed value.
        p.effect_multi = 2;

        release_without_flight(p);
        frames(10);
        // The hit is reported by hand, so the result does not depend on the ball's flight.
        p.collisiontriggere("Target");
        frames(1);
        EXPECT_EQ(p.Score_count, 1);
        EXPECT_EQ(p.effect_multi, 3);
        EXPECT_EQ(confetti_on(), human_player);
        EXPECT_EQ(motivation->Motivation_Text->text, human_player ? "Great!" : "")
            << "the message of the new score";
        EXPECT_TRUE(r.animator->get_bool("BackWard"));
        // The flag clears after the half-second pause, well before the walk back is over.
        run_for(0.5f);
        EXPECT_FALSE(p.InTarget) << "ready for the next throw's hit";

        ASSERT_GE(run_until([&] { return !r.animator->get_bool("BackWard"); }), 0.0f) << "the step back ends";
        // A hit costs three units of distance along z.
        expect_near(r.character->transform().position(), stand - Vec3{0, 0, 3}, 1e-5f);
        expect_near(p.Target_Pos_Backward, stand - Vec3{0, 0, 3}, 1e-5f);
        // The path container moves with the player but stays 0.3 ahead: from z = 0 the player ends
        // at -3 and the path at -2.7. The 0.5 is its height in the rig.
        expect_near(r.path->transform().position(), stand + Vec3{0, 0.5f, -2.7f}, 1e-5f);
        EXPECT_FALSE(confetti_on());
        EXPECT_TRUE(r.ball->active_self()) << "the ball is back for the next round";
        // The ball waits one unit above the first path point; the wider tolerance leaves room for
        // a little motion.
        expect_near(r.ball->transform().position(), r.points[0]->transform().position() + Vec3{0, 1, 0},
                    0.05f);

        if (human_player) {
            EXPECT_FALSE(p.m_MainPlayer_CanShoot);
            // 0.12 s comes to 7 frames, about 0.117 s, just past the tenth of a second before the
            // next throw is granted.
            run_for(0.12f);
            EXPECT_TRUE(p.m_MainPlayer_CanShoot);
        } else {
            // The rival pauses for at least 0.8 s. A timeout returns -1 and fails the same
            // comparison.
            EXPECT_GE(run_until([&] { return requested_a_throw(p); }, 3.2f), 0.8f) << "after its pause";
        }
    }
}

// After a hit the thrower stands still for half a second, then walks back; once back, the next
// throw waits a tenth of a second.
TEST_F(Round, TheAfterHitPauseAndTheWaitBeforeTheNextThrowKeepTheirTime) {
    Player_Controller& me = human();
    const PlayerRig& r = players[size_t(GameManager::mainPlayer)];
    // Clears the permission given at the start, so that when it turns true later it can only be
    // the new round's grant.
    me.MainPlayer_CanShoot(false);
    frames(1);
    const Vec3 stand = r.character->transform().position();
    release_without_flight(me);
    me.collisiontriggere("Target");
    // The watch sees the hit at this frame's end; the pause counts from there.
    frames(1);
    // An exact comparison on purpose: the first movement, however small, ends the wait.
    const float still = run_until([&] { return r.character->transform().position() != stand; });
    EXPECT_NEAR(still, 0.5f, 1.5f * kFrame) << "standing still after the hit";
    EXPECT_FALSE(me.InTarget) << "ready for the next hit after the same pause";

    ASSERT_GE(run_until([&] { return !r.animator->get_bool("BackWard"); }), 0.0f);
    // Checked in the frame in which the step back ends, so the wait measured next starts from
    // there.
    EXPECT_FALSE(me.m_MainPlayer_CanShoot);
    const float wait = run_until([&] { return me.m_MainPlayer_CanShoot; });
    EXPECT_NEAR(wait, 0.1f, 1.5f * kFrame) << "the wait before the next throw";
}

// A player's reset stops its own routines and those the state runs for it on the state's host:
// the step back of the last match, the opponents' throws, the winner's view.
TEST_F(Round, AResetStopsThePlayersRoutinesWhereverTheyRun) {
    Player_Controller& me = human();
    const PlayerRig& r = players[size_t(GameManager::mainPlayer)];
    me.MainPlayer_CanShoot(false);
    frames(1);
    const Vec3 stand = r.character->transform().position();
    release_without_flight(me);
    me.collisiontriggere("Target");
    // Ten frames are about 0.17 s, so the reset lands inside the half-second pause, while the step
    // back is still to come.
    frames(10);
    me.Player_Reset();
    // Two seconds are well past that pause, so a surviving routine would have moved the player by
    // now.
    run_for(2.0f);
    expect_near(r.character->transform().position(), stand);
    EXPECT_FALSE(r.animator->get_bool("BackWard"));
    EXPECT_FALSE(me.m_MainPlayer_CanShoot) << "no next throw granted by the last match";

    // Here the opponents' throws run on the host and not on the players, so stopping only a
    // player's own routines would leave them alive.
    state.start_throwing(*host);
    frames(1);
    player(0).Player_Reset();
    player(2).Player_Reset();
    // The timeout is the expected outcome. 3.5 s is longer than the longest pause, so a throw
    // still scheduled would have shown up.
    EXPECT_LT(run_until([&] { return requested_a_throw(player(0)) || requested_a_throw(player(2)); }, 3.5f),
              0.0f)
        << "no throw of the last match";

    rig->Change_Camera(rig->Game, me.headTarget);
    // BookingState does not override this call, so the state's own ending runs, with its routines
    // on the host.
    state.End_Modes_Game(GameManager::mainPlayer, GameManager::Players_Instances, *host);
    frames(1);
    me.Player_Reset();
    // The win view would come about 1.5 s after the end, so two seconds are enough to catch it.
    run_for(2.0f);
    EXPECT_EQ(rig->current_camera, rig->Game) << "no win view over the next match";
    EXPECT_EQ(world.routines().count(host), 0u);
}

TEST_F(Round, StepBacksAddUpAndAResetBringsThePlayerBack) {
    Player_Controller& me = human();
    const Vec3 stand = me.transform().position();
    // The distances add up: z is 3 back after the first hit and 6 back after the second.
    for (int hit = 1; hit <= 2; ++hit) {
        SCOPED_TRACE(hit);
        // The permission from the previous pass is still set; without clearing it, the wait below
        // would return at once.
        me.MainPlayer_CanShoot(false);
        release_without_flight(me);
        me.collisiontriggere("Target");
        ASSERT_GE(run_until([&] { return me.m_MainPlayer_CanShoot; }), 0.0f);
        expect_near(me.transform().position(), stand - Vec3{0, 0, 3.0f * float(hit)}, 1e-5f);
    }
    // The reset returns to the original spot, not to where the last step back ended.
    me.Player_Reset();
    expect_near(me.transform().position(), stand);
}

// The walk back carries the hitter: 0.5 s standing, then the walk (1.5 units/s, with the easing
// pulling too) for the 3 units: well under the 6 s the easing alone took.
TEST_F(Round, AStepBackIsAShortWalkOfThreeUnits) {
    Player_Controller& me = human();
    const Vec3 stand = me.transform().position();
    me.MainPlayer_CanShoot(false);
    release_without_flight(me);
    me.collisiontriggere("Target");
    frames(1);
    const float took = run_until([&] { return !players[1].animator->get_bool("BackWard"); });
    // At walking speed alone, 3 units take 2 s, so 2.5 s with the pause is the slow end; the
    // easing shortens it. The bounds leave room on both sides.
    EXPECT_GT(took, 1.4f);
    EXPECT_LT(took, 2.6f);
    expect_near(me.transform().position(), stand - Vec3{0, 0, 3});
    run_for(0.5f);
    expect_near(me.transform().position(), stand - Vec3{0, 0, 3}); // standing still once it is there
}

// ---- misses ----

TEST_F(Round, AMissIsDeclaredThreeSecondsAfterTheRelease) {
    // Covers the human and a rival, since a miss leads to a granted throw for one and a new pause
    // for the other.
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        Player_Controller& p = player(id);
        const PlayerRig& r = players[size_t(id)];
        p.Player_Reset();
        frames(1);
        // Moves the player off its spawn spot, as if it had scored before, so staying put can be
        // told apart from going back to the start.
        r.character->transform().set_position(r.character->transform().position() - Vec3{0, 0, 3});
        const Vec3 here = r.character->transform().position();
        p.effect_multi = 2;
        // Lights the effect that belongs to the streak of 2, so there is something for the miss to
        // switch off.
        r.flight->Activate_Desired_effect(2, true);

        release_without_flight(p);
        // Together with the 0.15 s below, this brackets the three seconds: nothing has changed at
        // 2.9 s and the miss is declared by 3.05 s.
        run_for(2.9f);
        EXPECT_EQ(p.effect_multi, 2);
        run_for(0.15f);
        EXPECT_EQ(p.effect_multi, 0) << "the streak is lost";
        EXPECT_FALSE(r.effects[2]->object().active_self());
        // The place to step back to becomes the current place, so a miss costs no distance.
        expect_near(p.Target_Pos_Backward, here);
        EXPECT_FALSE(r.animator->get_bool("BackWard"));
        if (id == 1) {
            // The limit of 0.2 s covers the tenth of a second before the grant.
            EXPECT_GE(run_until([&] { return p.m_MainPlayer_CanShoot; }, 0.2f), 0.0f);
        } else {
            EXPECT_GE(run_until([&] { return requested_a_throw(p); }, 3.2f), 0.8f);
        }
        expect_near(r.character->transform().position(), here); // thrown again from where it stands
        EXPECT_TRUE(state.scored.empty());
    }
}

TEST_F(Round, AThrowAimedAtNothingIsAMissAndTheNextOneIsGranted) {
    Player_Controller& me = human();
    const PlayerRig& r = players[1];
    me.MainPlayer_CanShoot(true);
    swipe({100, 100}, {1000, 101}); // nearly sideways: nothing within reach
    run_for(0.5f);                  // past the release
    // The aim found nothing, so hit stays empty and no flight is started, yet the watch for a miss
    // still runs.
    EXPECT_FALSE(me.hit.has_value());
    EXPECT_FALSE(r.flight->Animation) << "no ball leaves";
    EXPECT_FALSE(me.m_MainPlayer_CanShoot);
    const float took = run_until([&] { return me.m_MainPlayer_CanShoot; }, 4.0f);
    // The release comes at half of the 0.4 s throw, so roughly 0.3 s of the three-second watch has
    // passed when this measurement starts. With the tenth of a second before the grant, about 2.8
    // s remain.
    EXPECT_GE(took, 2.5f);
    EXPECT_LE(took, 3.3f);
}

// ---- a decided match ----

TEST_F(Round, ADecidedMatchStopsThrowsAndScores) {
    Player_Controller& me = human();
    Player_Controller& rival = player(0);
    // Set before anything is thrown, so every step that follows has to check it for itself.
    GameManager::WinnerGame = true;

    me.m_targetrotation = {0, 0, 1};
    me.testUniformShoot();
    EXPECT_FALSE(players[1].flight->Animation) << "a release does nothing";

    release_without_flight(me);
    release_without_flight(rival);
    me.collisiontriggere("Target");
    EXPECT_TRUE(state.scored.empty()) << "a hit is not scored";
    // The ball is not put away, because the hit was not accepted.
    EXPECT_TRUE(players[1].ball->active_self());
    rival.start_routine(rival.AI_Shoot());
    // Outlasts both the three-second watch and the longest pause of AI_Shoot.
    run_for(3.5f);
    EXPECT_FALSE(me.m_MainPlayer_CanShoot) << "a miss grants no new round";
    EXPECT_FALSE(requested_a_throw(rival)) << "neither the miss nor AI_Shoot requests a throw";

    // A step back under way when another player decides the match grants nothing after it.
    GameManager::WinnerGame = false;
    release_without_flight(me);
    me.collisiontriggere("Target");
    // Two frames let the watch see the hit and begin the step back before the match is decided.
    frames(2);
    GameManager::WinnerGame = true;
    // The step back itself still runs to its end; only the grant after it is withheld.
    ASSERT_GE(run_until([&] { return !players[1].animator->get_bool("BackWard"); }), 0.0f);
    run_for(0.5f);
    EXPECT_FALSE(me.m_MainPlayer_CanShoot);
}

TEST_F(Round, TheDecidingHitCheersButNeitherStepsBackNorPlaysOn) {
    Player_Controller& me = human();
    const Vec3 stand = me.transform().position();
    // The state marks the match as won from inside the scoring call, so the player learns of it
    // midway through handling its own hit.
    state.deciding = true;
    release_without_flight(me);
    me.collisiontriggere("Target");
    frames(1);
    // The streak and the message come as for any other hit.
    EXPECT_EQ(me.effect_multi, 1);
    EXPECT_EQ(motivation->Motivation_Text->text, "Great!");
    // Far longer than a whole step back and the wait after it, so a late start of either would
    // show.
    run_for(8.0f);
    EXPECT_TRUE(confetti_on()) << "left on for the result";
    EXPECT_FALSE(players[1].animator->get_bool("BackWard"));
    expect_near(me.transform().position(), stand);
    EXPECT_FALSE(me.m_MainPlayer_CanShoot);
}

// ---- the bonus ----

TEST_F(Round, BonusBallsAreCountedAtTheRelease) {
    Player_Controller& me = human();
    me.m_targetrotation = {0, 0, 1};
    // Calls the release directly, without the throw animation and its event.
    me.testUniformShoot();
    EXPECT_EQ(state.counted, 0) << "only the bonus mode counts balls";

    // The bonus mode is held in its own static as well as in the current state, and both are set
    // to the same object here.
    GameManager::BonusMode_Game_State = &bonus;
    GameManager::Current_State = &bonus;
    bonus.shoot_count = 0;
    // Makes the ball ready again, since no round runs between these releases.
    me.Ball_Reset();
    me.testUniformShoot();
    EXPECT_EQ(bonus.shoot_count, 1);
    me.Ball_Reset();
    // Almost sideways, so it passes beyond the edge of the backstop.
    me.m_targetrotation = {1, 0, 0.001f};
    me.testUniformShoot();
    EXPECT_EQ(bonus.shoot_count, 2) << "a ball aimed at nothing is used up too";
}

TEST_F(Round, TheLastBonusBallEndsTheBonus) {
    // Each case starts with two hits. The coins are 20 times the final count: a third hit gives
    // 60, either kind of miss stays at 40.
    const struct {
        const char* what;
        Vec3 aim;
        bool hits;
        int coins;
    } cases[] = {
        {"a hit", {0, 0, 1}, true, 60},
        {"a miss", {1, 0, 1}, false, 40},
        {"aimed at nothing", {1, 0, 0.001f}, false, 40},
    };
    Player_Controller& me = human();
    GameManager::BonusMode_Game_State = &bonus;
    GameManager::Current_State = &bonus;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The booked ending of the previous case has decided the match, and in a decided match a
        // release does nothing.
        GameManager::WinnerGame = false;
        bonus.ended.clear();
        me.Player_Reset();
        frames(1);
        const Vec3 stand = me.transform().position();
        me.Score_count = 2;
        // This total is static and would carry over between the cases.
        Score_Manager::Score_to_Add = 0;
        // Seven balls are used, so the next release is the eighth and last. It only marks the end
        // as due; the result of the ball then closes the bonus.
        bonus.shoot_count = 7;
        me.m_targetrotation = c.aim;
        me.testUniformShoot();
        EXPECT_TRUE(manager->m_bonus_end) << "the eighth ball is out";
        if (c.hits) me.collisiontriggere("Target");
        frames(1);
        EXPECT_EQ(bonus.ended.empty(), !c.hits) << "a hit ends it at once";
        // Reaches past the three seconds after which a miss is declared.
        run_for(3.1f);
        // Exactly one entry: the two misses have ended the bonus by now, and the hit has not ended
        // it a second time when its watch ran out.
        EXPECT_EQ(bonus.ended, std::vector<int>{1});
        EXPECT_EQ(Score_Manager::Score_to_Add, c.coins) << "20 coins a hit";
        EXPECT_FALSE(manager->m_bonus_end);
        // Long enough for a step back to have happened if one had been started.
        run_for(7.0f);
        expect_near(me.transform().position(), stand); // no step back
        EXPECT_FALSE(me.m_MainPlayer_CanShoot) << "no new round";
    }
}

// ---- the end of a match ----

TEST_F(Round, EndOfMatchReactions) {
    // Only a win by player 1, the human, moves the progress on and saves it.
    const struct {
        int winner;
        bool saved;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winner);
        // Resets the level and removes the saved file, so each case shows its own effect and not
        // the previous one's.
        GameManager::m_Level_Id = 0;
        GameManager::m_Sub_Level_Id = 0;
        std::filesystem::remove(data.path() / "player.dt");
        // The previous case left the win view on; starting from the game view makes the switch
        // visible again.
        rig->Change_Camera(rig->Game, human().headTarget);
        for (int id = 0; id < 3; ++id) {
            player(id).anim->play("Idle");
            // Every player gets the same winner id and decides for itself whether to cheer or to
            // mourn.
            host->start_routine(player(id).Player_End_Result(c.winner));
        }
        // No frame has passed since the routines were started, so the saving must happen before
        // their first wait.
        EXPECT_EQ(GameManager::m_Sub_Level_Id, c.saved ? 1 : 0)
            << "the progress moves on before the animation";
        EXPECT_EQ(std::filesystem::exists(data.path() / "player.dt"), c.saved);
        frames(1);
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(player(id).anim->current_state_name(), id == c.winner ? "Win" : "Lose") << id;

        // With the frame above, this is about 1.42 s; the 0.15 s below brings it to about 1.57 s.
        // The camera change at 1.5 s falls between the two checks.
        run_for(1.4f);
        EXPECT_EQ(rig->current_camera, rig->Game);
        run_for(0.15f);
        EXPECT_EQ(rig->current_camera, rig->Win) << "the win view follows the winner";
        // The view follows the head of whoever won, so a rival's win is shown as well.
        EXPECT_EQ(rig->Win->follow.get(), player(c.winner).headTarget);
        EXPECT_EQ(rig->PlayerFollow, player(c.winner).headTarget);
    }
}
