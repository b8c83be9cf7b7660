// Pictures painted in memory: the bytes a colour becomes, and painting that stays inside the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/picture.h"

using namespace engine;

namespace {

// The one value goes into all four channels of a 1 x 1 picture and only the first stored byte is
// read back, so each call tests a single conversion made by set_pixel.
int byte_of(float v) {
    Picture p("one", 1, 1);
    p.set_pixel(0, 0, {v, v, v, v});
    return p.rgba[0];
}

// The byte a channel value must become: clamped to [0, 1], scaled, rounded half away from zero.
int expected_byte(float v) {
    // Computed apart from the picture code: 0.5 gives 127.5, which lround takes to 128. NaN passes
    // through clamp unchanged and lround has no defined result for it, so NaN is tested with a
    // literal 0 instead.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

TEST(PictureBytes, ChannelsRoundHalfAwayFromZeroOnEveryValueNearABoundary) {
    // Mismatches are added up and checked once, so broken rounding gives one failure rather than
    // thousands.
    int wrong = 0;
    // Each half-way point between two bytes, and the values just either side of it.
    for (int k = 0; k < 255; ++k) {
        // The division itself rounds, so the true boundary may lie a few floats away. Stepping 40
        // floats down and then testing 80 going up covers both sides of it.
        float v = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (int i = 0; i < 40; ++i)
            v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 80; ++i, v = std::nextafter(v, 1.0f))
            wrong += byte_of(v) != expected_byte(v);
    }
    // And a sweep over the range and a little outside it.
    for (int i = 0; i <= 200000; ++i) {
        // Runs from -0.1 to 1.1 in steps of 6e-6, some 650 samples for each byte value.
        const float v = -0.1f + 1.2f * static_cast<float>(i) / 200000.0f;
        wrong += byte_of(v) != expected_byte(v);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(byte_of(0.5f), 128) << "127.5 rounds up";
    EXPECT_EQ(byte_of(-3.0f), 0);
    EXPECT_EQ(byte_of(7.0f), 255);
    EXPECT_EQ(byte_of(std::numeric_limits<float>::infinity()), 255);
    EXPECT_EQ(byte_of(std::nanf("")), 0) << "a broken colour paints nothing rather than garbage";
}

TEST(PictureBytes, RectanglesAreClippedToThePicture) {
    struct Case {
        const char* what;
        int x, y, w, h;
        int painted; // pixels of the 4 x 3 picture that turn red
    };
    const Case cases[] = {
        {"inside", 1, 1, 2, 1, 2},
        {"the whole picture", 0, 0, 4, 3, 12},
        {"over the left edge", -2, 0, 3, 3, 3},
        {"over the lower right corner", 3, 2, 5, 5, 1},
        {"outside", 5, 0, 2, 2, 0},
        {"empty", 1, 1, 0, 2, 0},
        {"negative size", 2, 2, -1, -1, 0},
    };
    for (const Case& c : cases) {
        Picture p("p", 4, 3, colors::clear);
        p.fill_rect(c.x, c.y, c.w, c.h, {1.0f, 0.0f, 0.0f, 1.0f});
        int painted = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Uses the unclipped rectangle: x and y already stay within the picture, so
                // clipping follows by itself. With x = 2 and w = -1 the test asks for x >= 2 and x
                // < 1, which no pixel meets.
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const Color px = p.pixel(x, y);
                painted += px.r == 1.0f;
                EXPECT_EQ(px.r == 1.0f && px.a == 1.0f, inside) << c.what << " at " << x << "," << y;
            }
        // The hand-counted total backs up the formula above: x = -2 with w = 3 spans columns -2 to
        // 0, so only column 0 with its 3 rows is painted.
        EXPECT_EQ(painted, c.painted) << c.what;
    }
}

TEST(PictureOnDemand, PaintsAClearPictureOfItsSizeWhenWantedAndKeepsAFirstPaintingUntilLetGo) {
    struct Case {
        const char* what;
        bool paint_now;
        // Running totals, not counts per step. Painted on demand, two reads paint twice and the
        // read after letting go makes 3; a kept painting serves both reads and is made a second
        // time only after letting go.
        int paintings_made, paintings_read_twice, paintings_after_let_go;
    };
    const Case cases[] = {
        {"painted when wanted", false, 0, 2, 3},
        {"painted at once and kept until let go", true, 1, 1, 2},
    };
    for (const Case& c : cases) {
        // Declared before the picture because the painter holds a reference to it and runs again
        // on later reads.
        int paintings = 0;
        const auto pic = PaintedPicture::make(
            "dot", 3, 2,
            [&paintings](Picture& p) {
                ++paintings;
                p.set_pixel(1, 1, colors::white);
            },
            c.paint_now);
        EXPECT_TRUE(pic->painted_on_demand());
        EXPECT_EQ(pic->width, 3) << c.what;
        EXPECT_EQ(pic->height, 2) << c.what;
        EXPECT_EQ(paintings, c.paintings_made) << c.what;

        for (int read = 0; read < 2; ++read) {
            const Picture shown = pic->painting();
            EXPECT_FALSE(shown.painted_on_demand());
            EXPECT_EQ(shown.name, "dot");
            // Stops the test on a wrong size, since the pixel reads below rely on 3 x 2 pixels of
            // 4 bytes.
            ASSERT_EQ(shown.rgba.size(), 3u * 2u * 4u);
            // The painter sets only pixel (1, 1), so zero alpha elsewhere shows that it was handed
            // a clear picture.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(shown.pixel(x, y).a, x == 1 && y == 1 ? 1.0f : 0.0f)
                        << c.what << " " << x << "," << y;
        }
        EXPECT_EQ(paintings, c.paintings_read_twice) << c.what;
        pic->let_go_of_painting();
        EXPECT_EQ(pic->painting().pixel(1, 1).a, 1.0f) << c.what;
        EXPECT_EQ(paintings, c.paintings_after_let_go) << c.what << ": painted anew once let go";
    }

    Picture plain("plain", 2, 2, colors::black);
    EXPECT_FALSE(plain.painted_on_demand());
    EXPECT_EQ(plain.painting().rgba, plain.rgba) << "a picture with its pixels is its own painting";
}
