// The ball's flight: launch, the path in the physics tick, the hand-over to free fall, contacts and resets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/world.h"
#include "player_rig.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "support/game_world.h"

using namespace engine;

namespace {

// Frame counts in these tests are tied to this value: 15 frames are 0.3 s of game time, and a time
// scale of 25 turns one frame into 0.5 s.
constexpr float kStep = 0.02f; // one frame, one fixed step
const Vec3 kSpawn{0.0f, 10.0f, 0.0f};

// One arc y = -4t² + 4t over a chord of 2 along z, from the container's origin.
const std::vector<Vec3> kHump{{0, 0, 0}, {0, 1, 1}, {0, 0, 2}};
// The path length is taken as the two straight pieces start-top and top-end, √2 each, so about
// 2.828. The true arc is a little longer (about 2.96), and using that here would shift the
// expected durations.
const float kHumpLength = 2.0f * std::sqrt(2.0f);

// t runs from 0 to 1 over the path, with the top (0, 1, 1) at t = 0.5. Values past 1 are allowed
// and carry on down the same curve: t = 1.122 gives y ≈ -0.55, z ≈ 2.24, which the hand-over test
// relies on.
Vec3 hump_at(Vec3 origin, float t) {
    return origin + Vec3{0.0f, -4.0f * t * t + 4.0f * t, 2.0f * t};
}

void expect_near(Vec3 actual, Vec3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class BallFlight : public ::testing::Test {
protected:
    // The player is created at kSpawn, and one frame passes before the rig is returned, so
    // whatever is set up or logged in that frame is already there when a test starts.
    PlayerRig spawn(RigOptions options = {}) {
        PlayerRig r = rig_of(world.scene().instantiate(player_template(options), kSpawn));
        frame();
        return r;
    }
    void frame() { world.step(kStep); }
    // Frames until the flight along the path has been handed over (a cap keeps a fault from hanging).
    int fly_to_hand_over(const PlayerRig& r) {
        // Gives 0 when no flight is running. At the cap it returns 1000 without failing by itself,
        // so the caller has to check the count or the state afterwards.
        int frames = 0;
        while (r.flight->Animation && frames < 1000) {
            frame();
            ++frames;
        }
        return frames;
    }
    Vec3 path_origin(const PlayerRig& r) const { return r.points[0]->transform().position(); }
    std::vector<AudioEvent> plays() { return AudioSystem::of(world).headless()->plays(); }
    // Shown means that the effect's object is active. Emitting is a separate state: an effect may
    // be shown and yet have stopped emitting, as after a trigger volume.
    static bool shown(const ParticleSystem* e) { return e->object().active_self(); }

    // Must stay declared before the reference below, which is bound from it when the fixture is
    // constructed.
    testsupport::GameWorld tw;
    World& world = tw.world();
};

} // namespace

TEST_F(BallFlight, LaunchShowsTheEffectOfTheStreakAndPutsTheBallOnThePath) {
    const struct {
        int streak;
        // Index of the one effect expected to be active. A streak of 5 still gives 2, the last of
        // the table's choices.
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.streak);
        const PlayerRig r = spawn();
        r.player->effect_multi = c.streak;
        r.flight->FollowParabola();
        for (int i = 0; i < static_cast<int>(r.effects.size()); ++i) {
            EXPECT_EQ(shown(r.effects[i]), i == c.shown);
            if (i == c.shown) {
                EXPECT_TRUE(r.effects[i]->is_emitting());
            }
        }
        EXPECT_TRUE(r.trail->emitting);
        EXPECT_TRUE(r.flight->Animation);
        EXPECT_FALSE(r.body->use_gravity());
        EXPECT_EQ(r.flight->animationTime, 0.0f);
        expect_near(r.ball->transform().position(), path_origin(r));
        // The next case spawns at the same point, so the old rig has to go first or two balls
        // would share the place.
        world.scene().destroy(*r.root);
    }
}

TEST_F(BallFlight, SpinIsAddedOnTenFrames) {
    RigOptions options;
    // One unit about x per addition, so the angular velocity reads directly as the number of
    // additions made.
    options.spin = {1.0f, 0.0f, 0.0f};
    const PlayerRig r = spawn(options);
    r.flight->FollowParabola();
    EXPECT_NEAR(r.body->angular_velocity().x, 1.0f, 1e-4f) << "the first addition comes at once";
    // Nine more additions are due after the one at launch. Fifteen frames leave six to spare,
    // which would show up as more than 10 if the spin did not stop.
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_NEAR(r.body->angular_velocity().x, 10.0f, 1e-3f);
}

TEST_F(BallFlight, ContactFreeFlightLastsThePathAndHandsOverAlongIt) {
    // Speed scales path time to arc parameter: t = time × max(speed, 1 if not positive) / length.
    const struct {
        float speed;
        // First row: 1.1 × length / length = 1.1. The zero and negative rows fall back to a speed
        // of 1, giving 1 / 2.828 ≈ 0.354 and so a flight of about 2.83 s.
        float along; // arc parameter per second of path time
    } cases[] = {{1.1f * kHumpLength, 1.1f}, {0.0f, 1.0f / kHumpLength}, {-2.0f, 1.0f / kHumpLength}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        RigOptions options;
        options.path = kHump;
        options.speed = c.speed;
        const PlayerRig r = spawn(options);
        r.flight->FollowParabola();
        const Vec3 origin = path_origin(r);
        const float duration = 1.0f / c.along;
        ASSERT_NEAR(r.flight->GetDuration(), duration, 1e-4f);

        const int frames = fly_to_hand_over(r);
        // For 1.1 the duration is 0.909 s, or 45.5 steps: 46 whole steps and the hand-over step
        // make 47. For the two fallback rows it is 141.4 steps, hence 143.
        EXPECT_EQ(frames, static_cast<int>(std::ceil(duration / kStep)) + 1)
            << "whole steps up to the duration, then the hand-over step";
        EXPECT_TRUE(r.body->use_gravity());
        EXPECT_EQ(r.flight->animationTime, ParabolaController::kNoFlight);
        // The samples are used up at the hand-over, so none are left to mix into the next throw.
        EXPECT_TRUE(r.flight->refere.empty());

        // Sampled from 0.8 s to 1.02 s of path time; gravity then had the hand-over step.
        const Vec3 d = hump_at(origin, 1.02f * c.along) - hump_at(origin, 0.8f * c.along);
        // The fallback to 1 applies to path time alone; the velocity takes the raw speed. With 0
        // the ball leaves with gravity's -0.196 in y and nothing else, and with -2 it leaves
        // against its direction of travel.
        const Vec3 expected = normalize(d) * c.speed + Vec3{0.0f, -9.81f * kStep, 0.0f};
        expect_near(r.body->velocity(), expected, 2e-3f);
        world.scene().destroy(*r.root);
    }
}

TEST_F(BallFlight, FirstCollisionSoundsOnceAndHandsOverAtOnce) {
    RigOptions options;
    options.path = kHump;
    options.speed = 2.0f;
    const PlayerRig r = spawn(options);
    SceneObject& wall = world.scene().create_object("wall");
    wall.transform().set_position(path_origin(r) + Vec3{0.0f, 0.0f, 1.0f});
    // A thin wall halfway along the path, at its top. Its near face is at z = 0.9, so the ball
    // meets it well before the 1.41 s the whole path would take.
    wall.add_component<BoxCollider>().set_size({10.0f, 10.0f, 0.2f});
    SceneObject& floor = world.scene().create_object("floor");
    floor.transform().set_position(path_origin(r) + Vec3{0.0f, -3.0f, 0.0f});
    floor.add_component<BoxCollider>().set_size({20.0f, 1.0f, 20.0f});
    frame();

    r.flight->FollowParabola();
    const int frames = fly_to_hand_over(r);
    EXPECT_LT(frames, static_cast<int>(r.flight->GetDuration() / kStep)) << "the wall ends the flight early";
    EXPECT_TRUE(r.body->use_gravity());
    EXPECT_LT(r.ball->transform().position().z, wall.transform().position().z);

    // Three seconds, enough for the fall to the floor, whose top lies 2.5 below the path's origin.
    for (int i = 0; i < 150; ++i)
        frame(); // falls onto the floor, bounces
    std::vector<AudioEvent> bounces;
    for (const AudioEvent& e : plays())
        if (e.clip == "bounce") bounces.push_back(e);
    // The wall and the floor are both hit, yet one sound is expected: later contacts of the same
    // throw stay silent.
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_FLOAT_EQ(bounces[0].volume, 0.75f);
}

TEST_F(BallFlight, TriggerVolumesAreReportedByNameAndStopTheEffects) {
    RigOptions options;
    // Points on one line give a flat path of length 4, flown in 1 s at speed 4, straight through
    // the middle of both volumes.
    options.path = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}};
    options.speed = 4.0f;
    const PlayerRig r = spawn(options);
    auto add_volume = [&](const char* name, float z) {
        SceneObject& v = world.scene().create_object(name);
        v.transform().set_position(path_origin(r) + Vec3{0.0f, 0.0f, z});
        auto& box = v.add_component<BoxCollider>();
        box.set_size({3.0f, 3.0f, 0.2f});
        box.set_trigger(true);
    };
    add_volume("Ring", 1.0f);
    add_volume("Target", 3.0f);
    frame();
    std::vector<std::string> reported;
    r.flight->oncollision.add(this, [&](std::string name) { reported.push_back(name); });

    r.flight->FollowParabola();
    ASSERT_TRUE(r.effects[0]->is_emitting());
    // Stops on the first report, while the ball is still between the two volumes, or at the end of
    // the flight if nothing was reported.
    while (reported.empty() && r.flight->Animation)
        frame();
    EXPECT_FALSE(r.effects[0]->is_emitting()) << "the effects stop emitting";
    EXPECT_TRUE(shown(r.effects[0])) << "but stay where they are";
    EXPECT_TRUE(r.flight->Animation) << "a trigger does not end the flight";
    fly_to_hand_over(r);
    // The second name arrives in the same flight, so the first trigger must not end the reporting.
    // Each volume reports once.
    EXPECT_EQ(reported, (std::vector<std::string>{"Ring", "Target"}));
}

TEST_F(BallFlight, ResetPutsTheBallAtRestAboveThePath) {
    const PlayerRig r = spawn();
    r.player->effect_multi = 1;
    r.flight->FollowParabola();
    for (int i = 0; i < 5; ++i)
        frame();
    r.ball->set_active(false); // a hit puts it away

    // Called in mid-flight, 0.1 s after the launch, with the ball put away: the reset has to bring
    // it back and undo the flight, the trail and the effect together.
    r.flight->resetPosRigidBody();
    EXPECT_TRUE(r.ball->active_self());
    EXPECT_FALSE(r.trail->emitting);
    for (const ParticleSystem* e : r.effects)
        EXPECT_FALSE(shown(e));
    expect_near(r.ball->transform().position(), path_origin(r) + Vec3{0.0f, 1.0f, 0.0f});
    expect_near(r.body->velocity(), Vec3{0.0f});
    expect_near(r.body->angular_velocity(), Vec3{0.0f});
    EXPECT_TRUE(r.body->use_gravity());
    EXPECT_FALSE(r.flight->Animation);
    // Zero here, as right after a launch, whereas a hand-over leaves kNoFlight.
    EXPECT_EQ(r.flight->animationTime, 0.0f);

    frame();
    EXPECT_LT(r.ball->transform().position().y, path_origin(r).y + 1.0f) << "and it drops from there";
}

TEST_F(BallFlight, HandOverOnAPausedOrRacingClock) {
    RigOptions options;
    options.path = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    options.speed = 3.0f;
    const PlayerRig r = spawn(options);
    r.flight->FollowParabola();
    world.time().time_scale = 0.0f;
    frame();
    r.flight->calculateOpositevector(); // a frame of zero duration must not stall the sampling
    // The full speed along the path and no trace of gravity, since no time has passed on the
    // paused clock.
    expect_near(r.body->velocity(), {0.0f, 0.0f, 3.0f});
    EXPECT_TRUE(r.flight->refere.empty());
    world.scene().destroy(*r.root);

    // 0.5 s physics steps: two samples in the first second, too few for a quarter.
    world.time().time_scale = 25.0f;
    options.path = kHump;
    // Speed equal to length makes path time and arc parameter the same number, so the samples fall
    // at t = 0.5 and t = 1.
    options.speed = kHumpLength;
    const PlayerRig fast = spawn(options);
    fast.flight->FollowParabola();
    fly_to_hand_over(fast);
    const Vec3 v = fast.body->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 2.0f, 1e-3f) << "from the sample at 0.5 s, (0, 1, 1), to the one at 1 s, (0, 0, 2)";
    // The step from (0, 1, 1) to (0, 0, 2) at speed 2.828 gives y = -2, z = 2. Gravity can then
    // pull y lower, so y has an upper bound and no exact value.
    EXPECT_LE(v.y, -2.0f + 1e-3f);
}

TEST_F(BallFlight, AnEvenPathLeavesTheBallWithoutAFlight) {
    // Has to exist before the spawn, because the message is logged while the rig is being set up.
    ScopedLogCapture log;
    RigOptions options;
    options.path = {{0, 0, 0}, {0, 1, 1}, {0, 0, 2}, {0, 0, 3}};
    const PlayerRig r = spawn(options);
    EXPECT_TRUE(log->contains("ParabolaRoot needs odd number of points"));
    EXPECT_FALSE(r.flight->parabolaFly.has_value());
    // With no parabola built, the launch request must be ignored and leave the ball out of flight.
    r.flight->FollowParabola();
    EXPECT_FALSE(r.flight->Animation);
    frame();
}
