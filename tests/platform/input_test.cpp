// Touch phases from raw backend events, the pointer and the named axes.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Raw touch and key events go straight into an Input, with no World around it, and touches are
// read back after begin_frame has worked through the events. phases joins a frame's touches into
// one string, so a single comparison checks which fingers are there, their order and their phases.
std::string phases(const Input& in) {
    std::string s;
    for (const Touch& t : in.touches())
        s += std::to_string(t.finger_id) + ":" + to_string(t.phase) + " ";
    return s;
}

TEST(Input, RawEventsBecomeOnePhasePerFrame) {
    Input in;
    struct Frame {
        std::function<void()> feed;
        const char* expect;
    };
    // The rows are one running session on the same Input, so their order matters: moving or
    // lifting a finger needs its press in a row above.
    const Frame frames[] = {
        {[&] {
             in.touch_down(0, {10, 20});
         },
         "0:began "},
        {[] {}, "0:stationary "},
        {[&] {
             in.touch_move(0, {10, 60});
         },
         "0:moved "},
        {[&] {
             in.touch_down(1, {300, 300});
         },
         "0:stationary 1:began "},
        {[&] {
             in.touch_up(0, {12, 90});
         },
         "0:ended 1:stationary "},
        {[&] { in.touch_cancel(1); }, "1:cancelled "},
        {[] {}, ""},
        // A press and release between two frames still shows both ends, a frame apart.
        {[&] {
             in.touch_down(0, {5, 5});
             in.touch_up(0, {5, 5});
         },
         "0:began "},
        {[] {}, "0:ended "},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        f.feed();
        in.begin_frame();
        EXPECT_EQ(phases(in), f.expect);
    }
}

TEST(Input, PositionsDeltasPointerAndAxes) {
    Input in;
    in.touch_down(0, {100, 100});
    in.begin_frame();
    in.touch_move(0, {100, 140});
    // Two moves before one begin_frame count as one: the delta spans the frame, (110, 180) - (100,
    // 100) = (10, 80).
    in.touch_move(0, {110, 180});
    in.begin_frame();
    EXPECT_EQ(in.touch(0).position, (Vec2{110, 180}));
    EXPECT_EQ(in.touch(0).delta_position, (Vec2{10, 80}));
    EXPECT_EQ(in.pointer_position(), (Vec2{110, 180}));
    EXPECT_TRUE(in.pointer_down());

    in.set_axis("Horizontal", 3.0f);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.0f);
    // The key shows in the axis at once, with no begin_frame in between.
    in.key_event(Key::down, true);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(in.axis("Nope"), 0.0f);
}

} // namespace
