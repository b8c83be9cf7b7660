// The main camera's projection to screen pixels, and virtual cameras driving it through the brain.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/compat.h"
#include "platform/render/camera.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Bits3 = std::array<std::uint32_t, 3>;
Bits3 bits(Vec3 v) {
    return engine::compat::bit_cast<Bits3>(v);
}

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraProjection, WorldPointsLandOnTheirPixelsWithTheOriginBottomLeft) {
    World world; // 540 x 960 portrait, 60 degrees vertical
    SceneObject& eye = world.scene().create_object("Main Camera");
    eye.set_tag(Camera::kMainTag);
    Camera& camera = eye.add_component<Camera>();
    const float up10 = 10.0f * std::tan(glm::radians(30.0f)); // half the view's height at depth 10
    const float right10 = up10 * 540.0f / 960.0f;

    struct Case {
        const char* what;
        Vec3 eye_position;
        float yaw; // degrees about up
        Vec3 point;
        Vec3 expected; // pixels and depth
    };
    const Case cases[] = {
        {"centre", {0, 0, 0}, 0, {0, 0, 10}, {270, 480, 10}},
        {"top edge", {0, 0, 0}, 0, {0, up10, 10}, {270, 960, 10}},
        {"bottom-left corner", {0, 0, 0}, 0, {-right10, -up10, 10}, {0, 0, 10}},
        {"right edge", {0, 0, 0}, 0, {right10, 0, 10}, {540, 480, 10}},
        {"twice as far, half way out", {0, 0, 0}, 0, {right10, up10, 20}, {405, 720, 20}},
        {"moved camera", {5, 2, -3}, 0, {5, 2, 7}, {270, 480, 10}},
        // a positive turn about up faces +x; what was on the right is now towards -z
        {"turned to +x", {0, 0, 0}, 90, {10, 0, 0}, {270, 480, 10}},
        {"turned, right edge", {0, 0, 0}, 90, {10, 0, -right10}, {540, 480, 10}},
        {"behind", {0, 0, 0}, 0, {0, 0, -10}, {270, 480, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eye.transform().set_position_and_rotation(c.eye_position, from_euler(0, c.yaw, 0));
        expect_near(camera.world_to_screen(c.point), c.expected, 2e-2f);
        EXPECT_EQ(camera.world_to_screen_visible(c.point).has_value(), c.expected.z > 0);
        if (c.expected.z <= 0) continue;
        // back through the same pixel: the ray passes through the point
        const Ray ray = camera.screen_point_to_ray({c.expected.x, c.expected.y});
        const float along = glm::dot(c.point - ray.origin, ray.direction);
        expect_near(ray.point_at(along), c.point, 1e-3f);
    }
    EXPECT_EQ(Camera::main(world.scene()), &camera);
    eye.set_tag("Untagged");
    EXPECT_EQ(Camera::main(world.scene()), nullptr);
}

struct CameraRig : ::testing::Test {
    World world;
    SceneObject& eye = world.scene().create_object("Main Camera");
    Camera& camera = eye.add_component<Camera>();
    CameraBrain& brain = eye.add_component<CameraBrain>();
    SceneObject& player = world.scene().create_object("head");
    SceneObject& ball = world.scene().create_object("ball look");

    VirtualCamera& make_view(const char* name, Vec3 offset, float fov, bool active) {
        SceneObject& o = world.scene().create_object(name);
        o.set_active(active);
        auto& v = o.add_component<VirtualCamera>();
        v.follow = &player;
        v.look_at = &player;
        v.follow_offset = offset;
        v.field_of_view = fov;
        return v;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world.step(kFrame);
    }
    Vec3 pos() const { return eye.transform().position(); }
};

TEST_F(CameraRig, SwitchingViewsBlendsFromTheOldPoseToTheNewOneFollowingItsTarget) {
    eye.set_tag(Camera::kMainTag);
    player.transform().set_position({0, 1, 0});
    VirtualCamera& game = make_view("Game", {0, 3, -6}, 60, true);
    VirtualCamera& win = make_view("Win", {0, 1.5f, 4}, 40, false);

    world.step(kFrame);
    EXPECT_EQ(brain.active_camera(), &game);
    EXPECT_FALSE(brain.is_blending()) << "the first view is a cut";
    expect_near(pos(), {0, 4, -6});
    EXPECT_FLOAT_EQ(camera.field_of_view, 60);
    expect_near(eye.transform().forward(), normalize(Vec3{0, -3, 6}));

    // as the game's rig does it: the view in use off, the chosen one on
    game.object().set_active(false);
    win.object().set_active(true);
    world.step(kFrame);
    EXPECT_EQ(brain.active_camera(), &win);
    EXPECT_TRUE(brain.is_blending());
    run(0.2f);
    EXPECT_GT(brain.blend_progress(), 0.3f);
    EXPECT_LT(brain.blend_progress(), 0.6f);
    EXPECT_GT(pos().z, -6.0f);
    EXPECT_LT(pos().z, 4.0f);
    EXPECT_GT(camera.field_of_view, 40);
    EXPECT_LT(camera.field_of_view, 60);

    player.transform().set_position({2, 1, 0}); // the winner walks during the blend
    run(0.35f);
    EXPECT_FALSE(brain.is_blending());
    expect_near(pos(), {2, 2.5f, 4});
    expect_near(eye.transform().forward(), normalize(Vec3{0, -1.5f, -4}));
    EXPECT_FLOAT_EQ(camera.field_of_view, 40);
}

TEST_F(CameraRig, HighestPriorityWinsAndOfEqualOnesTheLastEnabled) {
    VirtualCamera& a = make_view("a", {0, 0, -1}, 60, true);
    VirtualCamera& b = make_view("b", {0, 0, -2}, 60, true);
    brain.blend_time = 0.0f;
    world.step(kFrame);
    EXPECT_EQ(brain.active_camera(), &b) << "enabled last";

    a.priority = 20;
    world.step(kFrame);
    EXPECT_EQ(brain.active_camera(), &a);
    expect_near(pos(), {0, 0, -1});

    a.object().set_active(false);
    world.step(kFrame);
    EXPECT_EQ(brain.active_camera(), &b);
    SCOPED_TRACE("blend time 0 cuts");
    expect_near(pos(), {0, 0, -2});

    b.object().set_active(false);
    world.step(kFrame);
    SCOPED_TRACE("no live view: the camera stays");
    expect_near(pos(), {0, 0, -2});
}

TEST_F(CameraRig, DampingLagsBehindAMovingTargetAndCatchesUp) {
    VirtualCamera& v = make_view("Game", {0, 0, -5}, 60, true);
    v.look_at = nullptr;
    v.position_damping = 0.5f;
    world.step(kFrame);
    SCOPED_TRACE("a view that goes live starts where it wants to be");
    expect_near(pos(), {0, 0, -5});

    player.transform().set_position({10, 0, 0});
    run(0.5f);
    EXPECT_NEAR(pos().x, 10.0f * (1.0f - std::exp(-1.0f)), 0.2f)
        << "two thirds of the way after one damping time";
    run(5.0f);
    expect_near(pos(), {10, 0, -5}, 1e-2f);
}

// Each step closes 1 - exp(-dt / damping) of the gap, for the damping and the step's time of that
// very step, however they change from one step to the next.
TEST_F(CameraRig, EachStepDampsByItsOwnTimeAndTheDampingSetThen) {
    VirtualCamera& v = make_view("Game", {0, 0, -5}, 60, true);
    v.look_at = nullptr;
    world.step(kFrame);
    const std::pair<float, float> steps[] = {{0.5f, kFrame}, {0.5f, kFrame},  {0.5f, 0.05f},
                                             {0.25f, 0.05f}, {0.25f, kFrame}, {0.0f, kFrame}};
    float x = pos().x;
    for (const auto& [damping, dt] : steps) {
        SCOPED_TRACE(damping);
        v.position_damping = damping;
        player.transform().set_position({x + 4.0f, 0, 0});
        world.step(dt);
        const float expected = damping > 0.0f ? x + 4.0f * (1.0f - std::exp(-dt / damping)) : x + 4.0f;
        EXPECT_NEAR(pos().x, expected, 1e-4f);
        x = pos().x;
    }
}

} // namespace

// A view that has settled and a brain that has copied it leave both cameras alone while nothing
// changes; whatever changes after that (the end of a blend, the rig above the view moving) is
// followed as before, to the bit.
TEST_F(CameraRig, SettledViewsStayPutAndFollowWhatMovesThemAfterwards) {
    eye.set_tag(Camera::kMainTag);
    brain.blend_time = 0.2f;
    player.transform().set_position({0.1f, 1.0f, 0.0f});
    VirtualCamera& game = make_view("Game", {0.3f, 3.0f, -6.0f}, 60, true);
    VirtualCamera& win = make_view("Win", {-0.2f, 1.5f, 4.0f}, 40, false);
    run(0.5f);
    EXPECT_EQ(bits(pos()), bits(game.transform().position()));

    // The blend's last frame eases all the way, which need not land on the view's own pose to the
    // bit (0.4 + (-0.1 - 0.4) is not -0.1 in floats); the next frame copies the view itself.
    game.object().set_active(false);
    win.object().set_active(true);
    run(0.5f);
    EXPECT_FALSE(brain.is_blending());
    EXPECT_EQ(bits(pos()), bits(win.transform().position()));
    EXPECT_FLOAT_EQ(pos().x, -0.1f);

    // A settled view under a rig: the rig moves, the view (damped) finds its way back to where it wants to
    // be.
    SceneObject& rig = world.scene().create_object("rig");
    win.object().set_parent(&rig, true);
    win.position_damping = 0.1f;
    run(1.0f);
    const Vec3 settled = win.transform().position();
    rig.transform().set_position({5.0f, 0.0f, 0.0f});
    world.step(kFrame);
    EXPECT_LT(win.transform().position().x, settled.x + 5.0f) << "damped back towards the player";
    run(2.0f);
    expect_near(win.transform().position(), settled, 1e-3f);
    expect_near(pos(), settled, 1e-3f);
}

// Framing: however many points it keeps in view, the view backs off by the largest need of any
// point, worked out as for one point at a time, to the bit.
TEST_F(CameraRig, FramingBacksOffByTheLargestNeedOfAnyPointToTheBit) {
    eye.set_tag(Camera::kMainTag);
    player.transform().set_position({0.3f, 1.0f, 0.7f});
    VirtualCamera& v = make_view("Game", {0.5f, 3.0f, -6.0f}, 55, true);
    const Vec3 spots[] = {{-3.1f, 0.2f, 4.0f},  {2.7f, 1.9f, 9.5f},  {0.4f, -2.2f, 1.5f},
                          {5.9f, 3.3f, 12.0f},  {-6.4f, 0.0f, 7.7f}, {1.1f, 6.6f, 3.3f},
                          {-0.9f, -4.4f, 8.8f}, {7.5f, 2.1f, 0.4f},  {-2.6f, 5.2f, 14.1f}};
    for (size_t count : {1u, 3u, 4u, 5u, 8u, 9u}) {
        SCOPED_TRACE(count);
        v.keep_in_view.assign(spots, spots + count);
        v.snap();
        world.step(kFrame);
        const Vec3 wanted = v.wanted_position();
        const Quat turn = v.wanted_rotation(wanted);
        const float tan_v = std::tan(v.field_of_view * 0.5f * 3.14159265f / 180.0f) * v.frame_fill;
        const float tan_h = tan_v * (540.0f / 960.0f);
        float back = 0.0f;
        for (const Vec3& p : v.keep_in_view) {
            const Vec3 local = inverse(turn) * (p - wanted);
            back = std::max({back, std::abs(local.x) / tan_h - local.z, std::abs(local.y) / tan_v - local.z});
        }
        ASSERT_GT(back, 0.0f) << "the points ask for room";
        EXPECT_EQ(bits(v.transform().position()), bits(wanted - (turn * vec3::forward) * back));
    }
}
