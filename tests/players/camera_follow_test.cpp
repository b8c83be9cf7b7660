// The camera rig: one view on at a time, each told what to follow and look at.
#include <gtest/gtest.h>

#include "platform/camera/virtual_camera.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "support/game_world.h"

using namespace engine;

namespace {

// Checks how Camera_Follow switches between its virtual cameras. A switch turns off the view in
// use, turns the chosen one on and hands it its targets, while current_camera remembers it for the
// next switch. The tests read the outcome from the active state of the view objects and from their
// follow and look_at targets.
constexpr float kFrame = 1.0f / 60.0f;

class CameraRig : public ::testing::Test {
protected:
    // The views are assigned before the first step, so the rig starts up with its fields filled
    // in. No view is switched to here, which leaves each test to make the first switch itself.
    void SetUp() override {
        Scene& scene = world.scene();
        rig = &scene.create_object("rig").add_component<Camera_Follow>();
        rig->Game = &view(scene, "Game");
        rig->Win = &view(scene, "Win");
        rig->ShopCharacter = &view(scene, "ShopCharacter");
        rig->ShopBall = &view(scene, "ShopBall");
        head = &scene.create_object("Camera_HeadTarget");
        other = &scene.create_object("shop_look_at");
        world.step(kFrame);
    }

    static VirtualCamera& view(Scene& scene, const char* name) {
        return scene.create_object(name).add_component<VirtualCamera>();
    }
    static bool on(const VirtualCamera* v) { return v->object().active_self(); }

    testsupport::GameWorld tw;
    World& world = tw.world();
    Camera_Follow* rig = nullptr;
    SceneObject* head = nullptr;
    SceneObject* other = nullptr;
};

} // namespace

TEST_F(CameraRig, FirstSwitchTurnsOnlyTheChosenViewOnAndLeavesTheRestAsTheSceneHadThem) {
    EXPECT_EQ(Camera_Follow::instance, rig);
    EXPECT_EQ(rig->current_camera, nullptr);
    rig->Change_Camera(rig->Game, head);
    EXPECT_EQ(rig->current_camera, rig->Game);
    EXPECT_EQ(rig->Game->follow.get(), head);
    EXPECT_TRUE(on(rig->Game));
    EXPECT_TRUE(on(rig->Win)) << "before a first switch nothing is turned off";

    // Now there is a current view, so Game is turned off, unlike Win at the first switch.
    rig->Change_Camera(rig->Win, other);
    EXPECT_FALSE(on(rig->Game));
    EXPECT_TRUE(on(rig->Win));
    EXPECT_EQ(rig->Win->follow.get(), other);
}

TEST_F(CameraRig, SwitchingToTheViewInUseTurnsItOffAndOnWithTheNewTarget) {
    rig->Change_Camera(rig->Game, head);
    // Being active before and after would not reveal the off and on again, so the enable order is
    // compared.
    const auto first = rig->Game->enabled_order();
    rig->Change_Camera(rig->Game, other);
    EXPECT_TRUE(on(rig->Game));
    EXPECT_GT(rig->Game->enabled_order(), first) << "enabled again, so it is the freshest view";
    EXPECT_EQ(rig->Game->follow.get(), other);
}

TEST_F(CameraRig, PlayViewComesBackFromTheWinViewWithoutALookAt) {
    // A target planted in advance, so the null expected at the end has to be written by a switch.
    rig->Game->look_at = other;
    rig->Change_Camera(rig->Game, head);
    rig->Change_Camera(rig->Win, head);
    EXPECT_FALSE(on(rig->Game));

    // With three arguments the second is the look-at target and the third the follow target,
    // whereas in the two-argument form the second is the follow target.
    rig->Change_Camera(rig->Game, nullptr, head);
    EXPECT_TRUE(on(rig->Game));
    EXPECT_FALSE(on(rig->Win));
    EXPECT_EQ(rig->Game->follow.get(), head);
    EXPECT_EQ(rig->Game->look_at.get(), nullptr);

    rig->Change_Camera(rig->ShopBall, other, other);
    EXPECT_EQ(rig->ShopBall->look_at.get(), other);
    EXPECT_EQ(rig->ShopBall->follow.get(), other);
    EXPECT_FALSE(on(rig->Game));
}

TEST_F(CameraRig, OneArgumentSwitchKeepsTheFollowTarget) {
    // Runs first because the kept target comes from the current view, and there is none yet.
    rig->Change_Camera(rig->ShopCharacter);
    EXPECT_EQ(rig->ShopCharacter->follow.get(), nullptr) << "before any view there is no target to keep";

    rig->Change_Camera(rig->Game, head);
    // Win has had no target of its own, so the head found on it below was carried over from Game.
    rig->Change_Camera(rig->Win);
    EXPECT_EQ(rig->Win->follow.get(), head);
    EXPECT_FALSE(on(rig->Game));
    EXPECT_TRUE(on(rig->Win));
}

TEST_F(CameraRig, InstanceGoesWithTheRig) {
    world.scene().destroy(rig->object());
    // The static pointer is checked after a full step, not straight after the destroy call. The
    // fixture's rig pointer must not be used from here on.
    world.step(kFrame);
    EXPECT_EQ(Camera_Follow::instance, nullptr);
}
