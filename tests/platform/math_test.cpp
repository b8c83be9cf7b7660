// The maths conventions of the game's space.
#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace engine;

TEST(Math, NormalizeIsZeroForTinyVectors) {
    EXPECT_EQ(normalize(Vec3{0.000005f, 0, 0}), vec3::zero);
    EXPECT_EQ(normalize(Vec3{0, 0, 0}), vec3::zero);
    const Vec3 n = normalize(Vec3{3, 0, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
}
