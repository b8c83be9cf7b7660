// The shop's ball pictures: the ball's own pattern on a lit sphere, the same every time it is painted.
#include <gtest/gtest.h>

#include "content/shop_pictures.h"

using namespace engine;

TEST(BallIcon, ShowsTheBallsPatternTheRightWayUpOnALitSphere) {
    const Color red{0.9f, 0.1f, 0.1f, 1.0f}, blue{0.1f, 0.1f, 0.9f, 1.0f};
    const content::PaintData halves{"halves", {red, blue}}; // the texture's upper half red, lower blue
    const auto shown = content::paint_ball_icon(halves, "Shop_Halves");
    EXPECT_TRUE(shown->painted_on_demand()) << "let go of once the window has it, painted again when wanted";
    const Picture painted = shown->painting(), *icon = &painted;
    ASSERT_EQ(icon->width, 96);
    ASSERT_EQ(icon->height, 96);

    for (const auto& [x, y] : {std::pair{1, 1}, {94, 1}, {1, 94}, {94, 94}})
        EXPECT_EQ(icon->pixel(x, y).a, 0.0f) << "the corners are off the ball";
    const Color upper = icon->pixel(48, 30), lower = icon->pixel(48, 66);
    EXPECT_EQ(upper.a, 1.0f);
    EXPECT_GT(upper.r, upper.b) << "the upper half shows the texture's upper half";
    EXPECT_GT(lower.b, lower.r);
    // Lit from the upper left: that side is brighter than the lower right; the rim is darkest.
    const Color lit = icon->pixel(36, 36), away = icon->pixel(60, 40), rim = icon->pixel(48 - 43, 48);
    EXPECT_GT(lit.r, away.r);
    EXPECT_LT(rim.r, away.r);

    shown->let_go_of_painting();
    EXPECT_EQ(shown->painting().rgba, icon->rgba) << "painted again once let go of: the same picture";
    EXPECT_EQ(content::paint_ball_icon(halves, "Shop_Halves")->painting().rgba, icon->rgba);
    const content::PaintData turned{"halves", {blue, red}};
    EXPECT_NE(content::paint_ball_icon(turned, "Shop_Turned")->painting().rgba, icon->rgba);
}
