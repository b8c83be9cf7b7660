// What the window does to texts before drawing them, and how window points become game pixels.
#include <gtest/gtest.h>

#include "platform/desktop/input_mapping.h"
#include "platform/desktop/text_atlas.h"

using namespace engine;
using namespace engine::desktop;

TEST(TextLayout, RichTextTagsAreLeftOutAndOtherAngleBracketsKept) {
    struct Case {
        const char* text;
        const char* drawn;
    } cases[] = {
        {"<color=green>MAIN MENU</color>", "MAIN MENU"},
        {"<b>Win</b> <i>now</i>", "Win now"},
        {"<size=40>x</size>", "x"},
        {"a < b > c", "a < b > c"},
        {"<unknown>tag", "<unknown>tag"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strip_rich_text(c.text), c.drawn);
    }
}

TEST(TextLayout, Utf8DecodesNamesAndReplacesBrokenBytes) {
    EXPECT_EQ(decode_utf8("Zoë 1€"), U"Zoë 1€");
    EXPECT_EQ(decode_utf8("\xF0\x9F\x8F\x86"), U"\U0001F3C6");
    EXPECT_EQ(decode_utf8("a\xFF"
                          "b"),
              U"a\uFFFDb");
    EXPECT_EQ(decode_utf8("cut \xE2\x82"), U"cut \uFFFD\uFFFD") << "a sequence cut off at the end";
    EXPECT_EQ(decode_utf8("\xC3(x"), U"\uFFFD(x") << "a lead byte without its continuation";
}

// Window points count from the top-left in window units; the game counts drawable pixels from
// the bottom-left. On a high-density screen the drawable is twice the window here.
TEST(InputMapping, WindowPointsBecomePixelsFromTheBottomLeft) {
    InputMapping m;
    struct Case {
        Vec2 window;
        Vec2 pixels;
    } cases[] = {
        {{0.0f, 0.0f}, {0.0f, 1920.0f}},
        {{540.0f, 960.0f}, {1080.0f, 0.0f}},
        {{100.0f, 200.0f}, {200.0f, 1520.0f}},
    };
    m.set_sizes(540, 960, 1080, 1920);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << ", " << c.window.y);
        const Vec2 p = m.to_pixels(c.window.x, c.window.y);
        EXPECT_FLOAT_EQ(p.x, c.pixels.x);
        EXPECT_FLOAT_EQ(p.y, c.pixels.y);
    }
}
