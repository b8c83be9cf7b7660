// The parts of a sprite left around a hole: together they cover the rest of it once, and none of
// the hole.
#include <gtest/gtest.h>

#include "platform/desktop/sprite_batch.h"

using namespace engine;
using namespace engine::desktop;

// Each case cuts a hole out of one 100 x 60 sprite. Parts that stay inside it, miss the hole and
// each other, and add up to the remaining area must cover that remainder exactly once.
TEST(SpriteAreas, ThePartsAroundAHoleCoverTheRestOnce) {
    const SpriteArea outer{{10.0f, 20.0f}, {110.0f, 80.0f}};
    struct Case {
        const char* what;
        SpriteArea hole;
        int parts;
    };
    // A side of the sprite that the hole reaches or passes leaves no part there, so the count
    // drops from four.
    const Case cases[] = {
        {"inside", {{30.0f, 30.0f}, {90.0f, 70.0f}}, 4},
        {"across the left edge", {{0.0f, 30.0f}, {50.0f, 70.0f}}, 3},
        {"across the bottom and the right", {{60.0f, 0.0f}, {200.0f, 50.0f}}, 2},
        {"a band from side to side", {{-5.0f, 40.0f}, {200.0f, 60.0f}}, 2},
        {"beside it", {{120.0f, 30.0f}, {150.0f, 70.0f}}, 1},
        {"none", {}, 1},
        {"over all of it", {{0.0f, 0.0f}, {200.0f, 200.0f}}, 0},
    };
    for (const Case& c : cases) {
        SpriteArea parts[4];
        const int n = areas_around(outer, c.hole, parts);
        ASSERT_EQ(n, c.parts) << c.what;
        float total = 0.0f;
        for (int i = 0; i < n; ++i) {
            // An empty part would pass the overlap checks and add nothing to the total.
            EXPECT_FALSE(parts[i].empty()) << c.what;
            EXPECT_FLOAT_EQ(parts[i].overlap(outer).area(), parts[i].area())
                << c.what << ": inside the sprite";
            EXPECT_EQ(parts[i].overlap(c.hole).area(), 0.0f) << c.what << ": none of the hole";
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(parts[i].overlap(parts[j]).area(), 0.0f) << c.what << ": parts " << j << ", " << i;
            total += parts[i].area();
        }
        // Only the hole's share inside the sprite is subtracted: across the bottom and right that
        // is 50 x 30, leaving 6000 - 1500 = 4500.
        EXPECT_FLOAT_EQ(total, outer.area() - outer.overlap(c.hole).area()) << c.what << ": all the rest";
    }
    SpriteArea parts[4];
    EXPECT_EQ(areas_around({{5.0f, 5.0f}, {5.0f, 9.0f}}, {}, parts), 0) << "an empty sprite has no parts";
}
