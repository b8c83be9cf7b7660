// Moving obstacles: spin, limited swing, sliding between bounds, following with an offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hazards/obstacles_Controller.h"
#include "platform/core/log.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Drives obstacles_Controller through a World: a test places a piece, sets its public fields,
// steps fixed frame times and reads back the transform, the direction fields, pos_ref or the log.
// Fields are set between creation and the first step, because the start and the first tick both
// run inside that step. Expected values lean on the defaults a test leaves alone: rotation speed
// 100, smooth 5, tilt limit 60, move speed 10, move distance 0. Swinging and sliding both turn
// back once a limit has been passed, so the range checks allow one frame's travel beyond it.
constexpr float kFrame = 1.0f / 60.0f;

class ObstacleTest : public ::testing::Test {
protected:
    World world;

    // The pose is set before the component is added, so it is what the controller starts from. The
    // returned reference must not be used after the test destroys its object.
    obstacles_Controller& obstacle(Vec3 at = vec3::zero, Quat rotation = quat::identity) {
        SceneObject& o = world.scene().create_object("Obstacle");
        o.transform().set_position(at);
        o.transform().set_rotation(rotation);
        return o.add_component<obstacles_Controller>();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }
};

// The heading the swing compares with its limit: [0, 180] facing right of forward, negative left.
float heading(const obstacles_Controller& c) {
    const float y = c.transform().euler_angles().y;
    // A yaw of 340 becomes -20, so a swing through forward reads as one continuous range with no
    // jump between 0 and 360.
    return y > 180.0f ? y - 360.0f : y;
}

TEST_F(ObstacleTest, SpinTurnsTheAimsFractionEachFrameAboutTheFirstChosenAxis) {
    struct Case {
        const char* name;
        bool x, y, z;
        Vec3 axis; // zero: no turn
        float dt;
    };
    const Case cases[] = {
        {"x", true, false, false, vec3::right, kFrame},
        {"y", false, true, false, vec3::up, kFrame},
        {"z", false, false, true, vec3::forward, kFrame},
        {"y at 30 fps", false, true, false, vec3::up, 1.0f / 30.0f},
        {"x wins over y and z", true, true, true, vec3::right, kFrame},
        {"y wins over z", false, true, true, vec3::up, kFrame},
        {"no axis", false, false, false, vec3::zero, kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obstacles_Controller& o = obstacle();
        o.Rotate = true;
        o.RotateAround_X = c.x;
        o.RotateAround_Y = c.y;
        o.RotateAround_Z = c.z;
        world.step(c.dt);
        // The aim runs Speed_Rotation·dt ahead and dt·smooth of it is covered.
        const float turned = c.axis == vec3::zero ? 0.0f : 100.0f * c.dt * (5.0f * c.dt);
        // With the defaults, a 1/60 s frame aims 1.667° ahead and covers 1/12 of that, 0.139°; a
        // 1/30 s frame aims 3.333° ahead and covers 1/6, 0.556°. The zero axis is kept away from
        // angle_axis because it gives no direction to turn about.
        const Quat expected = c.axis == vec3::zero ? quat::identity : angle_axis(turned, c.axis);
        EXPECT_LT(angle_between(o.transform().rotation(), expected), 0.001f);
        EXPECT_EQ(o.transform().position(), vec3::zero);
        world.scene().destroy(o.object());
    }
}

// The turn per frame grows with the square of dt while the number of frames falls only in
// proportion, so doubling the frame time doubles the speed: 60 turns of 0.139° make 8.333°, 30
// turns of 0.556° make 16.667°. Making the spin independent of the frame rate would break these
// expectations.
TEST_F(ObstacleTest, SpinSpeedDependsOnTheFrameRate) {
    struct Case {
        float dt;
        int frames_per_second;
        float degrees_per_second;
    };
    for (const Case c : {Case{1.0f / 60.0f, 60, 8.333f}, Case{1.0f / 30.0f, 30, 16.667f}}) {
        SCOPED_TRACE(c.frames_per_second);
        obstacles_Controller& o = obstacle();
        o.Rotate = o.RotateAround_Y = true;
        frames(c.frames_per_second, c.dt);
        EXPECT_NEAR(o.transform().euler_angles().y, c.degrees_per_second, 0.01f);
        world.scene().destroy(o.object());
    }
}

// The aim carries no tilt on the other axes, so each frame's 1/12 step towards it also removes
// about a twelfth of what tilt remains. After 300 frames (11/12)^300 is left, far below the
// tolerance.
TEST_F(ObstacleTest, SpinFadesAwayAnyOtherTilt) {
    obstacles_Controller& o = obstacle(vec3::zero, from_euler(30.0f, 0.0f, 20.0f));
    o.Rotate = o.RotateAround_Y = true;
    frames(300);
    const Vec3 e = o.transform().euler_angles();
    // delta_angle measures across the wrap, so a leftover tilt read as 359.99 counts as 0.01 away
    // from zero.
    EXPECT_NEAR(delta_angle(0.0f, e.x), 0.0f, 0.01f);
    EXPECT_NEAR(delta_angle(0.0f, e.z), 0.0f, 0.01f);
    EXPECT_GT(e.y, 1.0f);
}

// The controller has no scene object here, so Change_Direction must work from its argument and its
// own fields. A new one per case starts with direction 1. The size of the angle is what counts:
// -60 keeps the direction, while 60.01 and -61 both flip it to -1, and the returned float equals
// the new direction.
TEST(ObstacleChangeDirection, ReversesOnlyPastTheLimit) {
    struct Case {
        float angle;
        int direction_after;
    };
    const Case cases[] = {{0.0f, 1}, {60.0f, 1}, {-60.0f, 1}, {60.01f, -1}, {-61.0f, -1}, {179.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        obstacles_Controller o;
        EXPECT_EQ(o.Change_Direction(c.angle), static_cast<float>(c.direction_after));
        EXPECT_EQ(o.direction, c.direction_after);
    }
}

// One degree a frame at 60 fps, so the limits are reached quickly.
void make_swing(obstacles_Controller& o, float tilt) {
    // 600 · 1/60 aims 10° ahead and 6 · 1/60 covers a tenth of it, hence the 1°. The step depends
    // on dt squared, so tests using this setup must step by kFrame.
    o.Rotate = o.RotateAround_Y = o.ClampRotation = true;
    o.Speed_Rotation = 600.0f;
    o.smooth = 6.0f;
    o.tiltAngle = tilt;
}

TEST_F(ObstacleTest, SwingTurnsPositiveFirstAndReversesJustPastEachLimit) {
    obstacles_Controller& o = obstacle();
    make_swing(o, 20.0f);
    world.step(kFrame);
    EXPECT_NEAR(heading(o), 1.0f, 0.01f);

    float lowest = 0.0f, highest = 0.0f;
    int reversals = 0;
    // last is refreshed in the loop header, after the comparison in the body, so a flip is counted
    // once, in the frame where it happens.
    for (int i = 0, last = o.direction; i < 400; ++i, last = o.direction) {
        world.step(kFrame);
        lowest = std::min(lowest, heading(o));
        highest = std::max(highest, heading(o));
        if (o.direction != last) ++reversals;
    }
    // The limit test sees the heading before the frame's turn: at most one frame's turn beyond.
    EXPECT_GT(highest, 20.0f);
    // A heading of exactly 20 is not past the limit and turns on to 21; the next frame sees 21,
    // reverses and comes back to 20. The extra 0.01 absorbs rounding.
    EXPECT_LE(highest, 21.0f + 0.01f);
    EXPECT_LT(lowest, -20.0f);
    EXPECT_GE(lowest, -21.0f - 0.01f);
    EXPECT_GE(reversals, 8); // 400 frames of 1° over a 40° swing
    EXPECT_LE(reversals, 11);
}

// A heading past the limit flips the direction whichever way the piece is turning. Starting at 90
// with a limit of 60, the direction goes -1, 1, -1 and the heading 89, 90, 89, so the piece stays
// out of range instead of working its way back.
TEST_F(ObstacleTest, SwingStartingBeyondItsLimitTremblesAtItsStartHeading) {
    for (const float start : {90.0f, -90.0f}) {
        SCOPED_TRACE(start);
        obstacles_Controller& o = obstacle(vec3::zero, from_euler(0.0f, start, 0.0f));
        make_swing(o, 60.0f);
        for (int i = 0; i < 100; ++i) {
            const int before = o.direction;
            world.step(kFrame);
            ASSERT_EQ(o.direction, -before) << "frame " << i;
            ASSERT_NEAR(heading(o), start, 1.01f) << "frame " << i;
        }
        world.scene().destroy(o.object());
    }
}

TEST_F(ObstacleTest, SlideRunsBetweenItsBoundsAroundThePlacedStart) {
    obstacles_Controller& o = obstacle({5.0f, 3.0f, -2.0f});
    o.Move = o.MoveOn_X = true;
    o.Offset_start_Position = {1.0f, 0.0f, 0.0f};
    o.Distance_To_Move = 2.0f;
    world.step(kFrame);
    // The reference is the placed position plus the start offset, 5 + 1 = 6 on x, which puts the
    // bounds at 4 and 8. The slide of this first step moves the transform but not pos_ref.
    EXPECT_EQ(o.pos_ref, Vec3(6.0f, 3.0f, -2.0f));

    const float step = 10.0f * kFrame;
    float lowest = 6.0f, highest = 6.0f;
    int reversals = 0;
    for (int i = 0, last = o.move_direction; i < 600; ++i, last = o.move_direction) {
        world.step(kFrame);
        const Vec3 p = o.transform().position();
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
        if (o.move_direction != last) ++reversals;
        ASSERT_FLOAT_EQ(p.y, 3.0f);
        ASSERT_FLOAT_EQ(p.z, -2.0f);
    }
    EXPECT_GT(highest, 8.0f);
    EXPECT_LE(highest, 8.0f + step + 0.001f);
    EXPECT_LT(lowest, 4.0f);
    EXPECT_GE(lowest, 4.0f - step - 0.001f);
    // The steps add up to 100 units. With an overshoot at both ends a crossing is at most about
    // 4.33 long, so some 23 reversals fit and 20 leaves slack.
    EXPECT_GE(reversals, 20); // 600 steps of 1/6 over a path of 4, there and back
}

// Distance_To_Move stays at 0, so a piece off its centre is already out of bounds and is turned
// back. It may stray one step at most, and z must change in every frame: coming to rest fails the
// test.
TEST_F(ObstacleTest, ZeroDistanceTremblesAboutTheCentre) {
    obstacles_Controller& o = obstacle({1.0f, 0.0f, 0.0f});
    o.Move = o.MoveOn_Z = true;
    world.step(kFrame);
    const float step = 10.0f * kFrame;
    Vec3 previous = o.transform().position();
    for (int i = 0; i < 120; ++i) {
        world.step(kFrame);
        const Vec3 p = o.transform().position();
        ASSERT_LE(std::abs(p.z), step + 0.0001f) << "frame " << i;
        ASSERT_NE(p.z, previous.z) << "frame " << i;
        previous = p;
    }
}

TEST_F(ObstacleTest, SlidingAxesShareOneSense) {
    // Equal offsets: the axes move together, diagonally.
    obstacles_Controller& together = obstacle();
    together.Move = together.MoveOn_X = together.MoveOn_Z = true;
    together.Distance_To_Move = 1.0f;
    for (int i = 0; i < 200; ++i) {
        world.step(kFrame);
        const Vec3 p = together.transform().position();
        ASSERT_FLOAT_EQ(p.x, p.z) << "frame " << i;
    }
    world.scene().destroy(together.object());

    struct Case {
        const char* name;
        float x_offset, z_offset;
        float x_first, z_first, x_second; // sign of each axis's move per frame
    };
    const Case cases[] = {
        // X is processed first: its reversal turns Z in the same frame.
        {"x past its bound", 3.0f, 0.0f, -1.0f, -1.0f, -1.0f},
        // Z is processed last: X has already moved on, and follows from the next frame.
        {"z past its bound", 0.0f, 3.0f, 1.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obstacles_Controller& o = obstacle();
        o.Move = o.MoveOn_X = o.MoveOn_Z = true;
        o.Distance_To_Move = 2.0f;
        // This step lets the start run, which writes both pos_ref and the position; values set
        // before it would be replaced. The small offset it leaves is within the bounds, so the
        // shared sense is still positive when the case is set up.
        world.step(kFrame);
        o.pos_ref = vec3::zero;
        o.transform().set_position({c.x_offset, 0.0f, c.z_offset});
        world.step(kFrame);
        const Vec3 first = o.transform().position() - Vec3(c.x_offset, 0.0f, c.z_offset);
        EXPECT_EQ(first.x > 0 ? 1.0f : -1.0f, c.x_first);
        EXPECT_EQ(first.z > 0 ? 1.0f : -1.0f, c.z_first);
        const float x_before = o.transform().position().x;
        // In the first case x has gone from 3 to 2.83, still beyond the bound of 2, and must keep
        // moving down. The side that was passed decides the sense; a plain flip, as in the swing,
        // would send x outwards again.
        world.step(kFrame);
        EXPECT_EQ(o.transform().position().x > x_before ? 1.0f : -1.0f, c.x_second);
        world.scene().destroy(o.object());
    }
}

TEST_F(ObstacleTest, FollowKeepsTheTargetsCoordinatesAndDriftsByTheOffsetOnSlidingAxes) {
    SceneObject& leader = world.scene().create_object("Leader");
    leader.transform().set_position({10.0f, 1.0f, 3.0f});
    obstacles_Controller& o = obstacle({-50.0f, -50.0f, -50.0f});
    o.target_Follow = &leader;
    o.Move = o.MoveOn_X = true;
    o.Offset_start_Position = {0.5f, 2.0f, -1.0f};
    o.Distance_To_Move = 1000.0f; // no reversal in this test
    world.step(kFrame);
    const float step = 10.0f * kFrame;
    // The start places it beside the leader; the first tick already slides and adds the offset.
    EXPECT_EQ(o.pos_ref, Vec3(10.0f, 1.0f, 3.0f));
    EXPECT_NEAR(o.transform().position().x, 10.5f + step + 0.5f, 0.0001f);

    leader.transform().set_position({10.0f, 4.0f, 7.0f});
    frames(9);
    const Vec3 p = o.transform().position();
    // Ten ticks each add 1/6 + 0.5 on x, taking 10.5 to 17.167. On y and z the offset is applied
    // afresh to the leader's coordinate, so it does not build up.
    EXPECT_NEAR(p.x, 10.5f + 10.0f * (step + 0.5f), 0.001f);
    EXPECT_FLOAT_EQ(p.y, 4.0f + 2.0f);
    EXPECT_FLOAT_EQ(p.z, 7.0f - 1.0f);
    EXPECT_EQ(o.pos_ref, Vec3(10.0f, 4.0f, 7.0f));
}

// Move gates the start placement and the following as well as the sliding, so the target, the
// offset and the axis flags have no effect without it. Rotate is independent and still gives about
// 4.17° in 30 frames.
TEST_F(ObstacleTest, WithoutMoveTheStartPositionIsLeftAlone) {
    SceneObject& leader = world.scene().create_object("Leader");
    leader.transform().set_position({10.0f, 1.0f, 3.0f});
    obstacles_Controller& o = obstacle({1.0f, 2.0f, 3.0f});
    o.target_Follow = &leader;
    o.Offset_start_Position = {5.0f, 5.0f, 5.0f};
    o.MoveOn_X = o.MoveOn_Y = true;
    o.Rotate = o.RotateAround_Z = true;
    frames(30);
    EXPECT_EQ(o.transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_GT(o.transform().euler_angles().z, 1.0f);
}

TEST_F(ObstacleTest, OnlyTheUpAxisWritesItsOffsetToTheLog) {
    ScopedLogCapture log;
    obstacles_Controller& o = obstacle({0.0f, 7.0f, 0.0f});
    o.Move = o.MoveOn_X = o.MoveOn_Y = o.MoveOn_Z = true;
    o.moveSpeed = 2.0f;
    o.Distance_To_Move = 0.75f;
    frames(4, 0.25f); // steps of 0.5
    std::vector<std::string> lines;
    for (const LogLine& l : log->lines())
        lines.push_back(l.text);
    // One line per frame, holding the offset from pos_ref before the move: y is placed at 7 yet
    // logs 0. The offset 1 is past 0.75, so that frame turns back and the next logs 0.5. Halves
    // are exact in binary, which lets the text be compared whole.
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "0.5", "1", "0.5"}));
}

// The first five frames follow a living leader. After its destruction the bounds must stay around
// the last reference, so x may reach 1 plus one step of 1/6.
TEST_F(ObstacleTest, AFollowedObjectThatIsDestroyedLeavesThePieceSlidingInPlace) {
    SceneObject& leader = world.scene().create_object("Leader");
    obstacles_Controller& o = obstacle();
    o.target_Follow = &leader;
    o.Move = o.MoveOn_X = true;
    o.Distance_To_Move = 1.0f;
    frames(5);
    world.scene().destroy(leader);
    frames(120);
    EXPECT_LE(std::abs(o.transform().position().x), 1.0f + 10.0f * kFrame + 0.001f);
}

} // namespace
