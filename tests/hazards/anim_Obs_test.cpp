// Reactive obstacles: a ball hit shakes the obstacle's scale once at a time, back to its start scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hazards/anim_Obs.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/tween/tween_manager.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const Vec3 kStartScale{2.0f, 1.0f, 3.0f};

class AnimObsTest : public ::testing::Test {
protected:
    World world;
    TweenManager& tweens = world.service<TweenManager>();
    SceneObject& obstacle_object = make_obstacle();
    anim_Obs& obstacle = *obstacle_object.get_component<anim_Obs>();

    SceneObject& make_obstacle() {
        SceneObject& o = world.scene().create_object("Obstacle");
        o.transform().set_local_scale(kStartScale);
        o.add_component<BoxCollider>().set_size({4.0f, 0.5f, 4.0f});
        o.add_component<anim_Obs>();
        return o;
    }
    // A loose collider far from the obstacle, to hand to the callback by hand.
    Collider& other(const char* tag) {
        SceneObject& o = world.scene().create_object(tag);
        o.set_tag(tag);
        o.transform().set_position({100.0f, 100.0f, 100.0f});
        return o.add_component<SphereCollider>();
    }
    void hit_by(Collider& c) {
        Collision collision;
        collision.collider = &c;
        obstacle.on_collision_enter(collision);
    }
    Vec3 scale() const { return obstacle_object.transform().local_scale(); }
    // Frames until the obstacle is ready again, with whether its scale moved meanwhile.
    int frames_until_ready(bool& moved) {
        moved = false;
        int n = 0;
        while (!obstacle.end && n < 120) {
            world.step(kFrame);
            moved = moved || scale() != kStartScale;
            ++n;
        }
        return n;
    }
};

TEST_F(AnimObsTest, ABallHitShakesOnceAtATimeAndEndsOnTheStartScale) {
    Collider& ball = other("Ball");
    hit_by(ball);
    EXPECT_FALSE(obstacle.end);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(tweens.count(), 1u);

    // Hits during the shake are ignored.
    for (int i = 0; i < 10; ++i) {
        hit_by(ball);
        world.step(kFrame);
    }
    EXPECT_EQ(tweens.count(), 1u);

    bool moved = false;
    const int frames = frames_until_ready(moved);
    EXPECT_TRUE(moved);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(scale(), kStartScale);
    EXPECT_EQ(tweens.count(), 0u);

    hit_by(ball);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(tweens.count(), 1u);
    frames_until_ready(moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(scale(), kStartScale);
}

TEST_F(AnimObsTest, AnythingButABallIsIgnored) {
    Collider& rock = other("Untagged");
    for (int i = 0; i < 5; ++i) {
        hit_by(rock);
        world.step(kFrame);
    }
    EXPECT_TRUE(obstacle.end);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(scale(), kStartScale);
}

TEST_F(AnimObsTest, TheShakeUsesTheConfiguredEasing) {
    // A curve that stays at its start: the shake runs its time without leaving the start scale.
    obstacle.do_ease = EaseCurve({{0.0f, 0.0f}, {1.0f, 0.0f}});
    hit_by(other("Ball"));
    bool moved = true;
    const int frames = frames_until_ready(moved);
    EXPECT_FALSE(moved);
    EXPECT_GT(frames, 25); // still the half-second shake
    EXPECT_TRUE(obstacle.end);
}

// A hit obstacle's shake, read at the ends of its legs (a linear easing puts them five frames
// apart): half a second long; five kicks, bigger then smaller in turn; a kick moves an axis by
// at most 0.3, fading out by a fifth a kick; each kick turned up to 50 degrees off the diagonal.
TEST_F(AnimObsTest, TheShakeIsHalfASecondOfFiveFadingKicksTurnedUpToFiftyDegrees) {
    obstacle.do_ease = Ease::linear;
    Collider& ball = other("Ball");
    float widest_turn = 0.0f;
    for (int hit = 0; hit < 12; ++hit) {
        SCOPED_TRACE(hit);
        hit_by(ball);
        // The shake is made at the end of this frame, and its clock starts with the next one.
        world.step(kFrame);
        world.step(kFrame);
        for (int frame = 1; frame <= 30; ++frame) {
            world.step(kFrame);
            if (frame == 29) {
                EXPECT_FALSE(obstacle.end) << "the shake lasts half a second";
            }
            if (frame % 5 != 0 || frame == 30) continue;
            const int k = frame / 5 - 1;
            const Vec3 kick = scale() - kStartScale;
            const float widest = std::max({std::fabs(kick.x), std::fabs(kick.y), std::fabs(kick.z)});
            EXPECT_NEAR(widest, 0.3f * (1.0f - float(k) / 5.0f), 2e-3f) << "kick " << k;
            const float sign = k % 2 == 0 ? 1.0f : -1.0f;
            EXPECT_GT(sign * (kick.x + kick.y + kick.z), 0.0f) << "kick " << k << " bigger, then smaller";
            const float turn =
                std::acos(std::clamp(dot(normalize(kick), normalize(Vec3(sign))), -1.0f, 1.0f)) * 180.0f /
                3.14159265f;
            widest_turn = std::max(widest_turn, turn);
        }
        EXPECT_TRUE(obstacle.end);
        EXPECT_EQ(scale(), kStartScale);
    }
    EXPECT_LE(widest_turn, 50.5f);
    EXPECT_GT(widest_turn, 40.0f) << "the kicks are turned at random, up to 50 degrees";
}

TEST_F(AnimObsTest, AFallingBallShakesTheObstacleThroughThePhysics) {
    world.service<PhysicsWorld>();
    SceneObject& ball = world.scene().create_object("Ball");
    ball.set_tag("Ball");
    ball.transform().set_position({0.0f, 2.0f, 0.0f});
    ball.add_component<SphereCollider>().set_radius(0.25f);
    ball.add_component<Rigidbody>();

    int frames = 0;
    while (obstacle.end && frames < 120) {
        world.step(kFrame);
        ++frames;
    }
    ASSERT_FALSE(obstacle.end) << "the ball never hit the obstacle";
    bool moved = false;
    frames_until_ready(moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(scale(), kStartScale);
}

} // namespace
