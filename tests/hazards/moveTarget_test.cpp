// The target mark: the once-a-second report of the target's motion, and the class-wide instance.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/class_fields.h"
#include "hazards/moveTarget.h"
#include "platform/world.h"
#include "support/game_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Puts its object where `path` says for the time since the scene loaded.
struct PathMover : Component {
    std::function<Vec3(float)> path;
    void on_update() override { transform().set_local_position(path(world().time().since_load())); }
};

class MoveTargetTest : public ::testing::Test {
protected:
    testsupport::GameWorld tw;
    World& world = tw.world();

    void run_until(float seconds) {
        while (world.time().since_load() < seconds)
            world.step(kFrame);
    }
};

TEST_F(MoveTargetTest, ReportsTheSenseOfLocalXMotionOnceASecond) {
    struct Case {
        const char* name;
        std::function<Vec3(float)> local; // the target's local position over time
        bool parent_moves;
        std::vector<int> expected; // direction at 1.5, 2.5, 3.5 and 6.5 s
    };
    const Case cases[] = {
        {"still", [](float) { return vec3::zero; }, false, {0, 0, 0, 0}},
        {"growing x", [](float t) { return Vec3(t, 0, 0); }, false, {0, 1, 1, 1}},
        {"shrinking x", [](float t) { return Vec3(-2 * t, 0, 0); }, false, {0, -1, -1, -1}},
        {"only y", [](float t) { return Vec3(0, t, 0); }, false, {0, 1, 1, 1}},
        {"only z", [](float t) { return Vec3(0, 0, -t); }, false, {0, 1, 1, 1}},
        {"turns back after 3 s", [](float t) { return Vec3(t < 3 ? t : 6 - t, 0, 0); }, false, {0, 1, 1, -1}},
        // Stands still over the whole interval measured at 3 s, then moves again: still for good.
        {"pauses one interval",
         [](float t) {
             return Vec3(t < 1.9f ? t : t < 3.1f ? 1.9f : t - 1.2f, 0, 0);
         },
         false,
         {0, 1, 0, 0}},
        // The parent carries it; relative to its parent it stands still.
        {"carried by its parent", [](float) { return Vec3(1, 2, 3); }, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& parent = w.scene().create_object("Level");
        if (c.parent_moves)
            parent.add_component<PathMover>().path = [](float t) { return Vec3(5 * t, 0, 0); };
        SceneObject& target = w.scene().create_object("Target", &parent);
        target.add_component<PathMover>().path = c.local;
        moveTarget& mark = target.add_component<moveTarget>();
        std::vector<int> seen;
        for (const float at : {1.5f, 2.5f, 3.5f, 6.5f}) {
            while (w.time().since_load() < at)
                w.step(kFrame);
            seen.push_back(mark.direction);
        }
        EXPECT_EQ(seen, c.expected);
        content::reset_class_fields();
    }
}

TEST_F(MoveTargetTest, EachLevelsTargetTakesTheInstanceAndMeasuresAfresh) {
    SceneObject& first = world.scene().create_object("Target");
    first.add_component<PathMover>().path = [](float t) { return Vec3(t, 0, 0); };
    moveTarget& old_mark = first.add_component<moveTarget>();
    EXPECT_EQ(moveTarget::instance, &old_mark);
    run_until(2.5f);
    ASSERT_EQ(old_mark.direction, 1);

    SceneObject& second = world.scene().create_object("Target");
    second.add_component<PathMover>().path = [](float t) { return Vec3(-t, 0, 0); };
    moveTarget& new_mark = second.add_component<moveTarget>();
    EXPECT_EQ(moveTarget::instance, &new_mark);
    EXPECT_EQ(new_mark.direction, 0);

    // The replaced level goes a second later; the new target keeps the place.
    run_until(3.5f);
    world.scene().destroy(first);
    run_until(4.6f);
    EXPECT_EQ(moveTarget::instance, &new_mark);
    EXPECT_EQ(new_mark.direction, -1);

    world.scene().destroy(second);
    world.step(kFrame);
    EXPECT_EQ(moveTarget::instance, nullptr);
}

} // namespace
