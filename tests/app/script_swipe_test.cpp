// A scenario script's swipe as the engine's input sees it: pressed, moved every frame, released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"
#include "platform/core/log.h"
#include "platform/world.h"

using namespace engine;

namespace {

TEST(Input, ScriptSwipePressesMovesEveryFrameAndReleases) {
    World world;
    const app::ScriptCommands commands;
    app::Script s = app::parse_script_text("s.txt", "swipe 100 100 100 400 0.1\n", commands);
    LogCapture log;
    app::ScriptContext ctx{world, log, [] { return nlohmann::json::object(); }, "s.txt:1", {}};
    std::vector<std::string> seen;
    // The swipe lasts 0.1 s, about 6 frames; 30 is only a bound in case the step never reports
    // that it is done.
    for (int guard = 0; guard < 30; ++guard) {
        // The script ticks before the world steps, so the touch it feeds in is seen in the same
        // frame.
        const app::StepStatus st = s.lines[0].step->tick(ctx);
        world.step(1.0f / 60);
        if (world.input().touch_count() > 0) seen.push_back(to_string(world.input().touch(0).phase));
        if (st == app::StepStatus::done) break;
    }
    // Guards front() and back() against an empty list and makes sure there are moves between the
    // press and the release.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), "began");
    EXPECT_EQ(seen.back(), "ended");
    EXPECT_EQ(world.input().touch(0).position, (Vec2{100, 400}));
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], "moved") << i;
}

} // namespace
