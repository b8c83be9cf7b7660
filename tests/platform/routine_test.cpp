// Timed routines: first step at once, waits, nesting, stopping, and frames freed on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {

// Runs coroutines on a real World and checks, step by step, how far they have got. The fixture
// builds one object with one host component. A test starts a routine through the host, which runs
// it up to its first wait, then calls frames() to let time pass, and reads a log, a counter or the
// number of live frames. The coroutine lambdas are kept in named locals because a coroutine
// reaches its captures through the closure, which must outlive it.
class Host : public Component {};

// Counts live coroutine frames, so a leak or a double free shows as a wrong count.
struct FrameCounter {
    // Shared by all tests in the process, so a test that leaves a frame alive would upset the
    // counts of the tests after it.
    static inline int live = 0;
    FrameCounter() { ++live; }
    ~FrameCounter() { --live; }
};

struct RoutineWorld : ::testing::Test {
    World world;
    // Members are built in the order they are declared: the object needs the world, and the host
    // needs the object, so these lines cannot be swapped.
    SceneObject& obj = world.scene().create_object("host");
    Host& host = obj.add_component<Host>();
    std::vector<std::string> log;
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }
};

TEST_F(RoutineWorld, FirstStepRunsInsideStartAndLaterStepsOnTheirWaits) {
    auto r = [](std::vector<std::string>& out) -> Routine {
        out.push_back("first");
        co_await next_frame;
        out.push_back("second");
        co_await WaitForSeconds(0.5f);
        out.push_back("after half a second");
    };
    host.start_routine(r(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    frames(1);
    EXPECT_EQ(log.size(), 2u);
    // Read after the frame that logged "second", so the difference below covers just the
    // half-second wait and not the frame before it.
    const double resumed_at = world.time().time;
    frames(29); // 29 frames = 0.483 s
    EXPECT_EQ(log.size(), 2u);
    frames(1); // 30 frames = 0.5 s
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NEAR(world.time().time - resumed_at, 0.5, 1e-4);
}

TEST_F(RoutineWorld, ReusableWaitObjectAndConditionWait) {
    // One wait object is awaited three times, and each await must count a fresh 0.1 s. At 60
    // frames a second that is 6 frames, so 6 frames give 1 tick and 18 give 3. The condition then
    // holds the count at 3 until go is set.
    const WaitForSeconds wait(0.1f);
    int ticks = 0;
    bool go = false;
    auto r = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await wait;
            ++ticks;
        }
        co_await until([&] { return go; });
        ++ticks;
    };
    host.start_routine(r());
    frames(6);
    EXPECT_EQ(ticks, 1);
    frames(12);
    EXPECT_EQ(ticks, 3);
    frames(5);
    EXPECT_EQ(ticks, 3);
    go = true;
    frames(1);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineWorld, EndOfFrameResumesInTheSameFrameAfterRender) {
    auto r = [&]() -> Routine {
        co_await end_of_frame;
        log.push_back("eof " + std::to_string(world.time().frame_count));
        co_await end_of_frame;
        log.push_back("eof " + std::to_string(world.time().frame_count));
    };
    // Brings the frame count to 1 before the start. The first wait then ends in frame 2, and the
    // second, begun at the end of frame 2, has to last until the end of frame 3.
    frames(1);
    host.start_routine(r());
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"eof 2", "eof 3"}));
}

TEST_F(RoutineWorld, NestedRoutineRunsInsideAndTheParentResumesAfter) {
    auto child = [&]() -> Routine {
        log.push_back("child in");
        co_await next_frame;
        log.push_back("child out");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent in");
        co_await child();
        log.push_back("parent out");
    };
    host.start_routine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent in", "child in"}));
    // One frame is enough for both lines: the parent goes on in the same frame in which its child
    // ends.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent in", "child in", "child out", "parent out"}));
}

// A child that ends at once hands straight back to its parent, and a chain grows no stack on
// the way in or out: the scheduler resumes each frame after the last one suspended. (A browser's
// WebAssembly may have no tail calls, where a frame resuming the next from inside its own
// suspension would take a stack frame per hand-over: tens of thousands overflow it.)
Routine nested(int depth, int& deepest, std::vector<std::string>& log) {
    if (depth == 0) {
        log.push_back("bottom");
        co_await next_frame;
        log.push_back("bottom again");
        co_return;
    }
    // Recorded on the way down, for depths from the starting one to 1. The reference is passed
    // along, so all frames of the chain write to the caller's variable.
    deepest = std::max(deepest, depth);
    co_await nested(depth - 1, deepest, log);
}

TEST_F(RoutineWorld, LongChainsAndManyQuickChildrenTakeNoStack) {
    auto quick = [](int& count) -> Routine {
        ++count;
        co_return;
    };
    int count = 0;
    auto many = [&]() -> Routine {
        // No child suspends, so the whole loop finishes inside start_routine and the count can be
        // checked without running a frame.
        for (int i = 0; i < 200000; ++i)
            co_await quick(count);
        log.push_back("all done");
    };
    host.start_routine(many());
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(log, (std::vector<std::string>{"all done"}));

    log.clear();
    int deepest = 0;
    // The start runs down through 50001 nested frames to the single wait at the bottom. One world
    // step then has to unwind them all, after which the handle no longer counts as running.
    const RoutineHandle handle = host.start_routine(nested(50000, deepest, log));
    EXPECT_EQ(deepest, 50000);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom", "bottom again"}));
    EXPECT_FALSE(world.routines().is_running(handle));
}

TEST_F(RoutineWorld, StoppingFreesEveryFrameOfTheChain) {
    auto child = []() -> Routine {
        FrameCounter c;
        for (;;)
            co_await next_frame;
    };
    auto parent = [&]() -> Routine {
        FrameCounter c;
        co_await child();
    };
    struct Case {
        const char* name;
        std::function<void()> stop;
    };
    RoutineHandle handle;
    // The lambdas capture handle by reference, so each stops the routine started in its own round.
    // Destroying comes last because the other rounds start again on the same host.
    const Case cases[] = {
        {"stop one", [&] { host.stop_routine(handle); }},
        {"stop all", [&] { host.stop_all_routines(); }},
        {"deactivate", [&] { obj.set_active(false); }},
        {"destroy", [&] { world.scene().destroy(obj); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle = host.start_routine(parent());
        frames(1);
        // One counter in the parent and one in the child. Only the parent was started by hand, so
        // reaching 0 shows that stopping it frees the child as well.
        EXPECT_EQ(FrameCounter::live, 2);
        c.stop();
        EXPECT_EQ(FrameCounter::live, 0);
        EXPECT_FALSE(world.routines().is_running(handle));
        obj.set_active(true);
    }
}

TEST_F(RoutineWorld, DisablingTheHostComponentDoesNotStopItsRoutines) {
    int n = 0;
    auto r = [&]() -> Routine {
        for (;;) {
            co_await next_frame;
            ++n;
        }
    };
    host.start_routine(r());
    host.set_enabled(false);
    frames(3);
    EXPECT_EQ(n, 3);
}

TEST_F(RoutineWorld, ARoutineThatStopsItsOwnHostEndsAtItsNextWait) {
    int after = 0;
    auto r = [&]() -> Routine {
        FrameCounter c;
        // This runs inside start_routine, before the caller has a handle. The count of 0 right
        // after the start shows that the frame was freed at its first wait, and the second
        // increment is never reached.
        host.stop_all_routines();
        ++after; // still runs: the frame is only destroyed once it suspends
        co_await next_frame;
        ++after;
    };
    host.start_routine(r());
    EXPECT_EQ(FrameCounter::live, 0);
    frames(2);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineWorld, SignalResumesWaitersAtOnceAndIsReadyAfterwards) {
    Signal done;
    auto r = [&]() -> Routine {
        co_await done;
        log.push_back("resumed");
        co_await done; // already fired: no suspension
        log.push_back("again");
    };
    host.start_routine(r());
    frames(2);
    EXPECT_TRUE(log.empty());
    // Resumes the waiter inside the call, so the log is complete without another frame. The two
    // frames before it show that time alone does not end the wait.
    done.fire();
    EXPECT_EQ(log, (std::vector<std::string>{"resumed", "again"}));
}

TEST_F(RoutineWorld, ARoutineRunForAnOwnerStopsWithEitherOwnerOrHost) {
    SceneObject& owner_obj = world.scene().create_object("owner");
    Host& owner = owner_obj.add_component<Host>();
    auto forever = []() -> Routine {
        FrameCounter c;
        for (;;)
            co_await next_frame;
    };
    struct Case {
        const char* name;
        std::function<void()> stop;
        // Undoes the stop so that the next round can start. An inactive object would refuse the
        // routine, while the stop calls leave nothing to undo.
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"owner stops its routines", [&] { owner.stop_all_routines(); }, [] {}},
        {"host stops its routines", [&] { host.stop_all_routines(); }, [] {}},
        {"owner deactivated", [&] { owner_obj.set_active(false); }, [&] { owner_obj.set_active(true); }},
        {"host deactivated", [&] { obj.set_active(false); }, [&] { obj.set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoutineHandle h = host.start_routine_for(owner, forever());
        frames(1);
        EXPECT_TRUE(world.routines().is_running(h));
        EXPECT_EQ(world.routines().count(&host), 1u) << "hosted by the host";
        c.stop();
        EXPECT_FALSE(world.routines().is_running(h));
        EXPECT_EQ(FrameCounter::live, 0);
        c.restore();
    }
    // Destruction is kept out of the table because it cannot be undone for a following round.
    const RoutineHandle h = host.start_routine_for(owner, forever());
    world.scene().destroy(owner_obj);
    EXPECT_FALSE(world.routines().is_running(h)) << "owner destroyed";
    EXPECT_EQ(FrameCounter::live, 0);
    EXPECT_FALSE(host.start_routine_for(owner, forever()).valid()) << "no routine for a destroyed owner";
}

TEST_F(RoutineWorld, StartingOnAnInactiveHostDoesNothing) {
    obj.set_active(false);
    int n = 0;
    auto r = [&]() -> Routine {
        ++n;
        co_return;
    };
    // Calling r() only creates the coroutine. With n still 0, neither that call nor the refused
    // start has run any of its body.
    EXPECT_FALSE(host.start_routine(r()).valid());
    EXPECT_EQ(n, 0);
}

} // namespace
