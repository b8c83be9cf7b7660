// The engine's edges: where in the frame a routine resumes after each wait from each start point,
// the condition that already holds, a nested failure, a start that waits for its component to be
// enabled, and lists that grow while they are walked.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_world.h"

using namespace engine;

namespace {

// Names the point of the frame that the routines resumed next belong to: services run right
// before each resume point.
class PhaseMarker : public Subsystem {
public:
    std::string* now = nullptr;
    void fixed_step(World&) override { *now = "fixed step"; }
    void update(World&) override { *now = "frame"; }
    void render(World&) override { *now = "end of frame"; }
};

enum class StartAt { fixed_update, update, late_update, end_of_frame };
enum class Wait { next_frame, end_of_frame, fixed_step };

struct Resumed {
    std::int64_t frames_later = -1;
    std::string at;
    friend bool operator==(const Resumed&, const Resumed&) = default;
};

std::ostream& operator<<(std::ostream& os, const Resumed& r) {
    return os << "+" << r.frames_later << " frames, " << r.at;
}

// Starts one waiting routine on itself from the chosen point of the armed frame.
class Starter : public Component {
public:
    StartAt at = StartAt::update;
    Wait wait = Wait::next_frame;
    std::string* phase = nullptr;
    bool armed = false;
    std::int64_t started_in = 0;
    Resumed resumed;

    Routine waiter() {
        started_in = world().time().frame_count;
        switch (wait) {
        case Wait::next_frame:
            co_await next_frame;
            break;
        case Wait::end_of_frame:
            co_await engine::end_of_frame;
            break;
        case Wait::fixed_step:
            co_await engine::fixed_step;
            break;
        }
        resumed = {world().time().frame_count - started_in, *phase};
    }
    Routine from_end_of_frame() {
        co_await engine::end_of_frame;
        start_routine(waiter());
    }
    void maybe_start(StartAt here) {
        if (!armed || here != at) return;
        armed = false;
        start_routine(waiter());
    }
    void on_fixed_update() override { maybe_start(StartAt::fixed_update); }
    void on_update() override {
        if (armed && at == StartAt::end_of_frame) {
            armed = false;
            start_routine(from_end_of_frame());
        }
        maybe_start(StartAt::update);
    }
    void on_late_update() override { maybe_start(StartAt::late_update); }
};

TEST(FrameEdges, EachWaitResumesAtItsPointFromEachStartPoint) {
    struct Case {
        const char* name;
        StartAt at;
        Wait wait;
        Resumed expected;
    };
    // A routine never resumes in the frame pass it parked in: one frame later for a frame wait
    // even when it parked before this frame's resume point; the end of the same frame unless it
    // parked inside that very pass.
    const Case cases[] = {
        {"fixed update, next frame", StartAt::fixed_update, Wait::next_frame, {1, "frame"}},
        {"fixed update, end of frame", StartAt::fixed_update, Wait::end_of_frame, {0, "end of frame"}},
        {"fixed update, fixed step", StartAt::fixed_update, Wait::fixed_step, {0, "fixed step"}},
        {"update, next frame", StartAt::update, Wait::next_frame, {1, "frame"}},
        {"update, end of frame", StartAt::update, Wait::end_of_frame, {0, "end of frame"}},
        {"update, fixed step", StartAt::update, Wait::fixed_step, {1, "fixed step"}},
        {"late update, next frame", StartAt::late_update, Wait::next_frame, {1, "frame"}},
        {"late update, end of frame", StartAt::late_update, Wait::end_of_frame, {0, "end of frame"}},
        {"late update, fixed step", StartAt::late_update, Wait::fixed_step, {1, "fixed step"}},
        {"end of frame, next frame", StartAt::end_of_frame, Wait::next_frame, {1, "frame"}},
        {"end of frame, end of frame", StartAt::end_of_frame, Wait::end_of_frame, {1, "end of frame"}},
        {"end of frame, fixed step", StartAt::end_of_frame, Wait::fixed_step, {1, "fixed step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld tw;
        std::string phase = "none";
        tw.world().add_subsystem<PhaseMarker>().now = &phase;
        Starter& s = tw.scene().create_object("starter").add_component<Starter>();
        s.phase = &phase;
        s.at = c.at;
        s.wait = c.wait;
        tw.step(1, Time::kFixedDelta); // started, and one fixed step a frame from here on
        s.armed = true;
        tw.step(3, Time::kFixedDelta);
        EXPECT_EQ(s.resumed, c.expected);
    }
}

TEST(FrameEdges, ARoutineWokenInsideAPassWaitsForTheNextOne) {
    testsupport::TestWorld tw;
    Component& host = tw.scene().create_object("host").add_component<Component>();
    Signal go;
    std::vector<std::int64_t> frames;
    auto firer = [&]() -> Routine {
        co_await end_of_frame;
        go.fire();
    };
    auto woken = [&]() -> Routine {
        co_await go;
        frames.push_back(tw.time().frame_count);
        co_await end_of_frame; // parked inside this frame's end-of-frame pass
        frames.push_back(tw.time().frame_count);
    };
    tw.step();
    host.start_routine(firer());
    host.start_routine(woken());
    tw.step(2);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3}));
}

TEST(FrameEdges, AConditionThatAlreadyHoldsDoesNotSuspend) {
    testsupport::TestWorld tw;
    Component& host = tw.scene().create_object("host").add_component<Component>();
    std::vector<std::string> log;
    auto r = [&]() -> Routine {
        co_await until([] { return true; });
        log.push_back("went on");
        co_await until([] { return false; });
        log.push_back("never");
    };
    tw.step();
    host.start_routine(r());
    EXPECT_EQ(log, (std::vector<std::string>{"went on"})) << "in the same step, inside start_routine";
    tw.step(3);
    EXPECT_EQ(log.size(), 1u);
}

TEST(FrameEdges, ANestedRoutinesFailureIsRethrownInItsParent) {
    testsupport::TestWorld tw;
    Component& host = tw.scene().create_object("host").add_component<Component>();
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        co_await next_frame;
        throw std::runtime_error("child broke");
    };
    auto parent = [&]() -> Routine {
        try {
            co_await child();
            log.push_back("no failure seen");
        } catch (const std::runtime_error& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        co_await next_frame;
        log.push_back("parent went on");
    };
    host.start_routine(parent());
    tw.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"caught child broke", "parent went on"}));
    EXPECT_EQ(tw.world().routines().count(), 0u);
}

TEST(FrameEdges, AFailureLeavingTheSchedulerStillFreesWhatEnded) {
    testsupport::TestWorld tw;
    Component& host = tw.scene().create_object("host").add_component<Component>();
    auto at_once = []() -> Routine {
        throw std::runtime_error("first step broke");
        co_return;
    };
    auto later = [&]() -> Routine {
        co_await next_frame;
        throw std::runtime_error("second step broke");
    };
    EXPECT_THROW(host.start_routine(at_once()), std::runtime_error);
    EXPECT_EQ(tw.world().routines().slots(), 0u);
    host.start_routine(later());
    EXPECT_THROW(tw.step(), std::runtime_error);
    EXPECT_EQ(tw.world().routines().slots(), 0u);
    EXPECT_TRUE(tw.log().contains("a routine failed: second step broke"));
}

class Counted : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void on_start() override { log->push_back("start"); }
    void on_update() override { log->push_back("update"); }
};

TEST(FrameEdges, AComponentDisabledBeforeItsStartStartsWhenEnabled) {
    testsupport::TestWorld tw;
    std::vector<std::string> log;
    Counted& c = tw.scene().create_object("c").add_component<Counted>();
    c.log = &log;
    c.set_enabled(false);
    tw.step(2);
    EXPECT_TRUE(log.empty());
    c.set_enabled(true);
    tw.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update"}));
}

// Adds many components from its tick, so the scene's list grows (and moves) while it is walked.
class Spawner : public Component {
public:
    int* ticks = nullptr;
    bool spawn = true;
    void on_update() override {
        ++*ticks;
        if (!spawn) return;
        spawn = false;
        for (int i = 0; i < 64; ++i) {
            Spawner& s = scene().create_object("spawned").add_component<Spawner>();
            s.ticks = ticks;
            s.spawn = false;
        }
    }
};

TEST(FrameEdges, ListsThatGrowWhileWalkedServeTheNewcomersNextTime) {
    testsupport::TestWorld tw;
    int ticks = 0;
    // The spawner ticks first, so the walk goes on over the others after the list has grown.
    tw.scene().create_object("first").add_component<Spawner>().ticks = &ticks;
    for (int i = 0; i < 3; ++i) {
        Spawner& quiet = tw.scene().create_object("quiet").add_component<Spawner>();
        quiet.ticks = &ticks;
        quiet.spawn = false;
    }
    tw.step();
    EXPECT_EQ(ticks, 4) << "components added during the ticks are not ticked in that pass";
    tw.step();
    EXPECT_EQ(ticks, 4 + 4 + 64);

    // The same for routines started from a routine the scheduler is resuming.
    Component& host = tw.scene().create_object("host").add_component<Component>();
    int resumed = 0;
    auto leaf = [&]() -> Routine {
        co_await end_of_frame;
        ++resumed;
    };
    auto root = [&]() -> Routine {
        co_await end_of_frame;
        for (int i = 0; i < 64; ++i)
            host.start_routine(leaf());
    };
    host.start_routine(root());
    int others = 0;
    auto other = [&]() -> Routine {
        for (;;) {
            co_await end_of_frame;
            ++others;
        }
    };
    for (int i = 0; i < 3; ++i)
        host.start_routine(other());
    tw.step();
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(others, 3);
    tw.step();
    EXPECT_EQ(resumed, 64);
    EXPECT_EQ(others, 6);
}

} // namespace
