// The maths conventions of the game's space.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math.h"

using namespace engine;

// Checks the vector, quaternion and angle helpers against inputs whose answers can be worked out
// by hand. Turns are compared by where they carry a vector, or by the angle left between two of
// them, because different Euler triples can stand for one and the same turn. Vectors go through
// the near helper with its small tolerance, while exact zero and the 0 to 360 range are tested
// strictly.
TEST(Math, NormalizeIsZeroForTinyVectors) {
    EXPECT_EQ(normalize(Vec3{0.000005f, 0, 0}), vec3::zero);
    EXPECT_EQ(normalize(Vec3{0, 0, 0}), vec3::zero);
    EXPECT_EQ(normalize(Vec3{std::nanf(""), 1, 0}), vec3::zero) << "a NaN direction is no direction";
    // A 3-4-5 triangle: the length is 5, so the parts become 3/5 and 4/5.
    const Vec3 n = normalize(Vec3{3, 0, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
}

namespace {
bool near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    // A NaN distance compares false, so a broken result fails instead of passing.
    return distance(a, b) < eps;
}
} // namespace

TEST(Math, TurnsFollowTheLeftHandedConventions) {
    struct Case {
        const char* name;
        Quat q;
        Vec3 in, out;
    };
    const Case cases[] = {
        {"+90 about up turns forward to +x", from_euler(0, 90, 0), vec3::forward, vec3::right},
        {"+90 about x pitches forward down", from_euler(90, 0, 0), vec3::forward, vec3::down},
        {"+90 about z turns right to up", from_euler(0, 0, 90), vec3::right, vec3::up},
        {"angle_axis matches euler", angle_axis(-45, vec3::up), vec3::forward, normalize(Vec3{-1, 0, 1})},
        {"look_rotation faces its forward", look_rotation(Vec3{1, 0, 1}), vec3::forward,
         normalize(Vec3{1, 0, 1})},
        {"look_rotation keeps up", look_rotation(Vec3{1, 0, 1}), vec3::up, vec3::up},
        {"zero forward is identity", look_rotation(vec3::zero), vec3::right, vec3::right},
        {"straight up pitches back", look_rotation(vec3::up), vec3::forward, vec3::up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = c.q * c.in;
        EXPECT_TRUE(near(got, c.out)) << got.x << " " << got.y << " " << got.z;
    }
}

TEST(Math, EulerAnglesComeBackInZeroTo360) {
    // The list holds negative angles, two whole turns (720) and a pitch of 80 close to the pole.
    const Vec3 cases[] = {{0, 0, 0},      {10, 20, 30}, {-10, -20, -30},
                          {80, 190, 350}, {0, 720, 0},  {300, 45, 0}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = to_euler(from_euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // The triple that comes back may differ from the one put in, so the turns are compared and
        // not the numbers.
        EXPECT_LT(angle_between(from_euler(back), from_euler(e)), 0.01f);
    }
    EXPECT_NEAR(to_euler(from_euler(0, -90, 0)).y, 270.0f, 1e-3f);
}

TEST(Math, InterpolationClampsAndSlerpEnds) {
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_TRUE(near(lerp_unclamped(Vec3{0}, Vec3{1, 0, 0}, 2.0f), Vec3{2, 0, 0}));
    const Quat a = from_euler(0, 0, 0), b = from_euler(0, 90, 0);
    EXPECT_LT(angle_between(slerp(a, b, 2.0f), b), 0.01f);
    EXPECT_NEAR(angle_between(slerp(a, b, 0.5f), a), 45.0f, 0.01f);
    EXPECT_FLOAT_EQ(wrap_degrees(-30.0f), 330.0f);
    // The short way from 350 to 10 passes through 0, so it is +20 and not -340.
    EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
}
