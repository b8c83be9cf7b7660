// Physics: falling, bouncing off still and moving colliders, triggers, move-position, rays, activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/plane_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f; // one frame = one fixed step

// Records every contact callback its object receives.
struct Recorder : Component {
    std::vector<std::string> triggers;
    std::vector<std::string> collisions;
    Collision last;
    void on_trigger_enter(Collider& other) override { triggers.push_back(other.object().name()); }
    void on_collision_enter(const Collision& c) override {
        collisions.push_back(c.object().name());
        last = c;
    }
};

// Moves its object along x every frame, as level obstacles do from their per-frame tick.
struct Slider : Component {
    float speed = 0.0f;
    void on_update() override { transform().translate({speed * world().time().frame_delta, 0, 0}); }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    PhysicsWorld& physics = world.service<PhysicsWorld>();

    SceneObject& ball(const char* name, Vec3 at, float radius = 0.25f, bool gravity = true,
                      float bounce = 0.0f) {
        SceneObject& o = world.scene().create_object(name);
        o.transform().set_position(at);
        auto& c = o.add_component<SphereCollider>();
        c.set_radius(radius);
        c.set_material({bounce, 0.2f});
        o.add_component<Rigidbody>().set_use_gravity(gravity);
        o.add_component<Recorder>();
        return o;
    }
    SceneObject& box(const char* name, Vec3 at, Vec3 size, bool trigger = false, float bounce = 0.0f) {
        SceneObject& o = world.scene().create_object(name);
        o.transform().set_position(at);
        auto& c = o.add_component<BoxCollider>();
        c.set_size(size);
        c.set_trigger(trigger);
        c.set_material({bounce, 0.2f});
        o.add_component<Recorder>();
        return o;
    }
    static Recorder& rec(SceneObject& o) { return *o.get_component<Recorder>(); }
    static Rigidbody& body(SceneObject& o) { return *o.get_component<Rigidbody>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kStep);
    }
};

} // namespace

TEST_F(PhysicsTest, FreeFallUnderGravityAndFloatingWithoutIt) {
    SceneObject& falling = ball("falling", {0, 100, 0});
    SceneObject& floating = ball("floating", {5, 100, 0}, 0.25f, false);
    steps(50); // one second
    EXPECT_NEAR(body(falling).velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(falling.transform().position().y, 100.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating.transform().position(), Vec3(5, 100, 0));
    // Game code placing the ball teleports it, velocity kept.
    falling.transform().set_position({0, 50, 0});
    steps(1);
    EXPECT_NEAR(falling.transform().position().y, 50.0f - 10.0f * kStep, 0.01f);
}

TEST_F(PhysicsTest, BouncesOffAStaticFloorAndBothObjectsHearOfIt) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10}, false, 0.8f);
    SceneObject& b = ball("ball", {0, 2, 0}, 0.25f, true, 0.8f);
    float highest_after = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 55; ++i) { // about to the top of the first bounce
        steps(1);
        if (!rec(b).collisions.empty()) bounced = true;
        if (bounced) highest_after = std::max(highest_after, b.transform().position().y);
    }
    ASSERT_EQ(rec(b).collisions.size(), 1u);
    ASSERT_GE(rec(floor).collisions.size(), 1u);
    EXPECT_EQ(rec(b).collisions[0], "floor");
    EXPECT_EQ(rec(floor).collisions[0], "ball");
    EXPECT_GT(highest_after, 0.7f); // came back up a good part of the way
    EXPECT_GT(rec(b).last.normal.y, 0.9f);
    EXPECT_LT(rec(b).last.relative_velocity.y, -4.0f); // it was falling onto the floor
    ASSERT_FALSE(rec(b).last.contacts.empty());
    EXPECT_NEAR(rec(b).last.contacts[0].point.y, 0.0f, 0.05f);
}

// Far more pairs touching at once than a match ever has (and than the contact pools are made
// for): every ball still lands, rests on the floor and hears of it once.
TEST_F(PhysicsTest, ACrowdOnTheFloorAllLandsAndReports) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<SceneObject*> crowd;
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z)
            crowd.push_back(
                &ball("crowd", {static_cast<float>(x) - 6.0f, 0.5f, static_cast<float>(z) - 6.0f}));
    steps(100);
    for (SceneObject* b : crowd) {
        ASSERT_EQ(rec(*b).collisions, std::vector<std::string>{"floor"});
        EXPECT_NEAR(b->transform().position().y, 0.25f, 0.02f);
    }
    EXPECT_EQ(rec(floor).collisions.size(), crowd.size());
}

TEST_F(PhysicsTest, AMovingStaticColliderHitsLikeAKinematicBody) {
    // A paddle moved by game code at 5 units per second runs into a ball floating at rest.
    SceneObject& paddle = box("paddle", {-2, 0, 0}, {0.5f, 2, 2});
    paddle.add_component<Slider>().speed = 5.0f;
    SceneObject& b = ball("ball", {0, 0, 0}, 0.25f, false);
    steps(40);
    ASSERT_EQ(rec(b).collisions.size(), 1u);
    EXPECT_EQ(rec(b).collisions[0], "paddle");
    EXPECT_EQ(rec(paddle).collisions.size(), 1u);
    // Pushed on at about the paddle's speed, not merely shoved out of it.
    EXPECT_GT(body(b).velocity().x, 4.0f);
    EXPECT_LT(body(b).velocity().x, 7.0f);
    EXPECT_GT(b.transform().position().x, paddle.transform().position().x + 0.4f);
}

TEST_F(PhysicsTest, TriggerEnterOncePerEntry) {
    SceneObject& volume = box("Target", {0, 0, 0}, {4, 1, 4}, true);
    SceneObject& b = ball("ball", {0, 3, 0});
    steps(60); // falls through the whole volume, over several steps inside it
    EXPECT_EQ(rec(b).triggers, (std::vector<std::string>{"Target"}));
    EXPECT_EQ(rec(volume).triggers, (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(rec(b).collisions.empty());
    b.transform().set_position({0, 3, 0});
    body(b).set_velocity(vec3::zero);
    steps(60);
    EXPECT_EQ(rec(b).triggers.size(), 2u);
    EXPECT_EQ(rec(volume).triggers.size(), 2u);
}

TEST_F(PhysicsTest, MovePositionThroughAThinTriggerWithinOneStep) {
    SceneObject& gate = box("gate", {5, 0, 0}, {0.01f, 2, 2}, true);
    SceneObject& b = ball("ball", {0, 0, 0}, 0.1f, false);
    for (int i = 1; i <= 5; ++i) {
        body(b).move_position({2.0f * static_cast<float>(i), 0, 0}); // 100 units per second
        steps(1);
        EXPECT_EQ(b.transform().position(), Vec3(2.0f * static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(rec(b).triggers, (std::vector<std::string>{"gate"}));
    EXPECT_EQ(rec(gate).triggers, (std::vector<std::string>{"ball"}));
    EXPECT_EQ(body(b).velocity(), vec3::zero); // the drive is not left behind
}

TEST_F(PhysicsTest, MovePositionStopsAtTheFirstSolidOnTheWay) {
    SceneObject& wall = box("wall", {3, 0, 0}, {0.1f, 2, 2});
    SceneObject& gate = box("gate", {1, 0, 0}, {0.05f, 2, 2}, true);
    SceneObject& beyond = box("beyond", {4, 0, 0}, {0.05f, 2, 2}, true);
    SceneObject& b = ball("ball", {0, 0, 0}, 0.25f, false);
    body(b).move_position({6, 0, 0});
    steps(1);
    EXPECT_NEAR(b.transform().position().x, 3.0f - 0.05f - 0.25f, 0.01f);
    EXPECT_EQ(rec(b).collisions, (std::vector<std::string>{"wall"}));
    EXPECT_EQ(rec(wall).collisions, (std::vector<std::string>{"ball"}));
    EXPECT_LT(rec(b).last.normal.x, -0.9f); // pointing back at the ball
    EXPECT_EQ(rec(gate).triggers.size(), 1u);
    EXPECT_TRUE(rec(beyond).triggers.empty());
}

// A big ball whose centre passes well clear of a body but whose side reaches it: its move still
// meets it (a sweep is left out only when nothing lies near the ball's whole path).
TEST_F(PhysicsTest, AMoveThatOnlyGrazesABodyWithItsSideStillMeetsIt) {
    SceneObject& gate = box("gate", {5, 1.1f, 0}, {0.01f, 1, 2}, true); // from 0.6 up, the ball reaches 1
    SceneObject& passing = ball("passing", {0, 0, 0}, 1.0f, false);
    SceneObject& wall = box("wall", {3, 1.1f, 10}, {0.1f, 1, 2});
    SceneObject& stopped = ball("stopped", {0, 0, 10}, 1.0f, false);
    body(passing).move_position({8, 0, 0});
    body(stopped).move_position({6, 0, 10});
    steps(1);
    EXPECT_EQ(rec(gate).triggers, (std::vector<std::string>{"passing"}));
    EXPECT_EQ(passing.transform().position(), Vec3(8, 0, 0));
    EXPECT_LT(stopped.transform().position().x, 3.0f);
    EXPECT_EQ(rec(wall).collisions, (std::vector<std::string>{"stopped"}));
}

TEST_F(PhysicsTest, RayCastsHonourTheMaskTheDistanceAndTheTriggerSetting) {
    SceneObject& near_box = box("near", {0, 0, 5}, {1, 1, 1});
    SceneObject& far_box = box("far", {0, 0, 10}, {1, 1, 1});
    box("volume", {0, 0, 2}, {1, 1, 1}, true);
    SceneObject& ground = world.scene().create_object("ground");
    ground.add_component<PlaneCollider>();
    ground.transform().set_position({0, -1, 0});
    near_box.set_layer(3);
    far_box.set_layer(8);

    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::of(8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "far");
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4.0f, LayerMask::everything()));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~(LayerMask::of(3) | LayerMask::of(8))));

    physics.set_queries_hit_triggers(true);
    hit = physics.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "volume");
    physics.set_queries_hit_triggers(false);

    // Moved by game code in this frame: the ray sees it where it is now.
    near_box.transform().set_position({0, 0, 20});
    hit = physics.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "far");
    hit = physics.raycast({0, 5, 0}, {0, -1, 0}, 100.0f, LayerMask::of(0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "ground");
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f);

    // One moved onto the ray from off it after a step has worked out where everything is.
    SceneObject& aside = box("aside", {5, 0, 3}, {1, 1, 1});
    steps(2);
    aside.transform().set_position({0, 0, 3});
    hit = physics.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "aside");
}

TEST_F(PhysicsTest, InactiveObjectsAreSilentAndComeBackWhereTheirTransformSays) {
    SceneObject& volume = box("Target", {0, 0, 0}, {4, 1, 4}, true);
    SceneObject& b = ball("ball", {0, 3, 0});
    volume.set_active(false);
    steps(60);
    EXPECT_TRUE(rec(b).triggers.empty());
    EXPECT_TRUE(rec(volume).triggers.empty());
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f, LayerMask::of(0)).has_value() &&
                 physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f)->object().name() == "Target");

    // The ball out of the world: it neither falls nor reports; back in at its new place.
    volume.set_active(true);
    b.set_active(false);
    b.transform().set_position({0, 3, 0});
    body(b).set_velocity(vec3::zero);
    steps(30);
    EXPECT_EQ(b.transform().position(), Vec3(0, 3, 0));
    EXPECT_TRUE(rec(b).triggers.empty());
    b.set_active(true);
    steps(60);
    EXPECT_EQ(rec(b).triggers.size(), 1u);
    EXPECT_EQ(rec(volume).triggers.size(), 1u);
}

TEST_F(PhysicsTest, ACallbackThatDeactivatesItsObjectSilencesIt) {
    // The ball is hidden by the first callback of the hit (as a scoring hit does).
    struct Hider : Component {
        void on_trigger_enter(Collider&) override { object().set_active(false); }
    };
    SceneObject& volume = box("Target", {0, 0, 0}, {4, 1, 4}, true);
    SceneObject& b = world.scene().create_object("ball");
    b.transform().set_position({0, 2, 0});
    b.add_component<Hider>();
    b.add_component<SphereCollider>();
    b.add_component<Recorder>();
    b.add_component<Rigidbody>();
    steps(60);
    EXPECT_FALSE(b.active_self());
    EXPECT_TRUE(rec(b).triggers.empty()); // after the hider, nothing more on the ball
    EXPECT_EQ(rec(volume).triggers.size(), 1u);
}

// Two balls on a layer told apart from itself pass through each other without a word; a ball
// on another layer still collides with them.
TEST(PhysicsLayers, LayersToldApartNeitherTouchNorReport) {
    engine::World world;
    auto& physics = world.service<engine::PhysicsWorld>();
    physics.set_gravity(engine::vec3::zero);
    physics.set_layers_collide(9, 9, false);
    EXPECT_FALSE(physics.layers_collide(9, 9));
    EXPECT_TRUE(physics.layers_collide(9, 8));

    struct Counter : engine::Component {
        int hits = 0;
        void on_collision_enter(const engine::Collision&) override { ++hits; }
    };
    auto make_ball = [&](const char* name, int layer, engine::Vec3 at, engine::Vec3 velocity) -> Counter& {
        engine::SceneObject& o = world.scene().create_object(name);
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add_component<engine::SphereCollider>().set_radius(0.25f);
        auto& rb = o.add_component<engine::Rigidbody>();
        rb.set_velocity(velocity);
        return o.add_component<Counter>();
    };
    Counter& a = make_ball("a", 9, {-1, 0, 0}, {3, 0, 0});
    Counter& b = make_ball("b", 9, {1, 0, 0}, {-3, 0, 0});
    for (int i = 0; i < 60; ++i)
        world.step(1.0f / 60);
    EXPECT_EQ(a.hits + b.hits, 0);
    EXPECT_GT(a.transform().position().x, 0.5f) << "a went through b";

    Counter& c = make_ball("c", 8, {3, 0, 0}, {0, 0, 0});
    for (int i = 0; i < 90; ++i)
        world.step(1.0f / 60);
    EXPECT_GT(c.hits, 0) << "a ball of another layer still meets them";
}

namespace {

// Turns its object about up to `degrees` over the frames [from, to), then keeps setting that
// same turn every frame, as an obstacle that swings and then only slides does.
struct Turner : Component {
    float degrees = 0.0f;
    int from = 0, to = 0, frame = 0;
    void on_update() override {
        const float t =
            static_cast<float>(std::clamp(frame - from, 0, to - from)) / static_cast<float>(to - from);
        transform().set_rotation(angle_axis(degrees * t, vec3::up));
        ++frame;
    }
};

} // namespace

TEST_F(PhysicsTest, AMovingBodysSpinFollowsItsTurnAndStopsWithIt) {
    // A kinematic plank turns 30 degrees about up in 15 steps (2 degrees a step), then holds that
    // turn; a ball lies on it a unit from the centre of the turn, where the turn drags it along.
    SceneObject& plank = box("plank", {0, 0, 0}, {10, 0.2f, 10});
    plank.get_component<BoxCollider>()->set_material({0.0f, 1.0f}); // a grip that drags
    plank.add_component<Rigidbody>().set_kinematic(true);
    Turner& turner = plank.add_component<Turner>();
    turner.degrees = 30.0f;
    turner.from = 10;
    turner.to = 25;
    SceneObject& b = ball("ball", {1, 0.36f, 0});
    const float turning = glm::radians(2.0f) / kStep;
    for (int frame = 0; frame < 90; ++frame) {
        steps(1);
        const Vec3 spin = body(plank).angular_velocity();
        if (frame > 11 && frame < 24) {
            EXPECT_NEAR(spin.y, turning, turning * 0.05f) << "frame " << frame;
            EXPECT_NEAR(spin.x, 0.0f, 1e-3f) << "frame " << frame;
        } else if (frame > 26 || frame < 10) {
            EXPECT_EQ(spin, vec3::zero) << "frame " << frame;
        }
    }
    // Once the plank holds still it drags the ball no more: the ball rolls no faster than the
    // turn ever moved the plank under it, and still lies on it.
    EXPECT_LT(length(body(b).velocity()), turning * 1.5f);
    EXPECT_NEAR(b.transform().position().y, 0.35f, 0.05f);
}
