// Component lifecycle and frame order, checked with a probe that records its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {

// Components and services append the names of their hooks to one shared list, and the fixture's
// tests step a World by hand and compare that list with the exact sequence they expect. g_calls
// points at the running fixture's list between SetUp and TearDown and is null otherwise, when
// record does nothing. take hands the list over and leaves it empty, so a comparison covers just
// the calls since the last take. The length given to step matters too, because it decides whether
// the frame contains a fixed step. The Transform test at the end stands apart and checks positions
// instead of calls.
std::vector<std::string>* g_calls = nullptr;

void record(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

class Probe : public Component {
public:
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void on_create() override { record(id + ".create"); }
    void on_enable() override { record(id + ".enable"); }
    void on_disable() override { record(id + ".disable"); }
    void on_start() override { record(id + ".start"); }
    void on_update() override { record(id + ".update"); }
    void on_fixed_update() override { record(id + ".fixed"); }
    void on_late_update() override { record(id + ".late"); }
    void on_destroy() override { record(id + ".destroy"); }
};

// Marks the steps that belong to engine services.
class StepProbe : public Subsystem {
public:
    void begin_frame(World&) override { record("input"); }
    void fixed_step(World&) override { record("physics"); }
    void animate(World&) override { record("tweens"); }
    void render(World&) override { record("render"); }
};

// The list is a member, so g_calls must be cleared before the fixture goes. A World local to a
// test body is destroyed before TearDown, so hooks that run during its destruction still find a
// live list.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // The exchange empties the same vector that g_calls points at, so recording goes on without
    // setting the pointer again.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, LoadingSceneCreatesEverythingBeforeAnyStart) {
    World world;
    Scene& scene = world.scene();
    scene.begin_load();
    SceneObject& a = scene.create_object("a");
    a.add_component<Probe>("a");
    SceneObject& b = scene.create_object("b", &a);
    b.add_component<Probe>("b");
    EXPECT_TRUE(calls.empty()) << "creation waits for the end of loading";
    // end_load lets the held callbacks run, component by component: a gets both create and enable
    // before b gets its create.
    scene.end_load();
    EXPECT_EQ(take(), (Calls{"a.create", "a.enable", "b.create", "b.enable"}));

    // 1/60 is about 0.0167 s, less than the 0.02 s of a fixed step, so this first frame has no
    // fixed entries. Each pass goes over all components before the next pass begins: both starts,
    // both updates, then both late updates.
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (Calls{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(Lifecycle, FrameRunsTheNineStepsInOrder) {
    World world;
    world.add_subsystem<StepProbe>();
    SceneObject& o = world.scene().create_object("o");
    o.add_component<Probe>("p");
    auto& host = o.add_component<Probe>("host");
    // Each routine loops forever and records after its wait, so it adds one entry each time its
    // resume point is reached and nothing when it is started.
    struct Marks {
        static Routine frame() {
            for (;;) {
                co_await next_frame;
                record("routine.frame");
            }
        }
        static Routine eof() {
            for (;;) {
                co_await end_of_frame;
                record("routine.eof");
            }
        }
        static Routine fixed() {
            for (;;) {
                co_await fixed_step;
                record("routine.fixed");
            }
        }
    };
    world.step(1.0f / 60); // starts
    host.start_routine(Marks::frame());
    host.start_routine(Marks::eof());
    host.start_routine(Marks::fixed());
    // Drops the entries of the first frame, such as the starts, so that the next comparison holds
    // one complete frame and nothing else.
    take();
    world.step(0.02f); // exactly one fixed step
    // The routine entries show where each wait resumes: a fixed step wait after physics, a frame
    // wait between the updates and the tweens, an end of frame wait after render.
    EXPECT_EQ(take(),
              (Calls{"input", "p.fixed", "host.fixed", "physics", "routine.fixed", "p.update", "host.update",
                     "routine.frame", "tweens", "p.late", "host.late", "render", "routine.eof"}));
}

// Services run their own hooks every frame, in the order they were added, whichever hooks they
// leave to the engine; one added from a hook joins from its next hook, that very frame.
TEST_F(Lifecycle, ServicesRunEveryHookTheyHaveInTheOrderTheyWereAdded) {
    struct Late : Subsystem {
        void update(World&) override { record("late.update"); }
        void end_frame(World&) override { record("late.end"); }
    };
    struct Some : Subsystem {
        void update(World& w) override {
            record("some.update");
            // The lookup gives null until Late exists, so it is added in the first frame and found
            // in the two after it. Without the check every frame would add another.
            if (!w.subsystem<Late>()) w.add_subsystem<Late>();
        }
        void render(World&) override { record("some.render"); }
    };
    struct Few : Subsystem {
        void update(World&) override { record("few.update"); }
    };
    World world;
    world.add_subsystem<StepProbe>();
    world.add_subsystem<Some>();
    world.add_subsystem<Few>();
    // The hook is the outer order and the service the inner one: some, few and late all get their
    // update before any service animates.
    const Calls frame{"input",  "physics", "some.update", "few.update", "late.update",
                      "tweens", "render",  "some.render", "late.end"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        world.step(0.02f);
        Calls expected = frame;
        // In frame 0 the list still holds late.end, because end_frame comes after the update in
        // which Late was added.
        if (i == 0) std::erase(expected, std::string("late.update")); // added during the walk
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallbacksAndWakeOnActivation) {
    World world;
    SceneObject& parent = world.scene().create_object("parent");
    // The parent is switched off before the child exists, so the child is inactive from the
    // beginning and even its on_create is held back.
    parent.set_active(false);
    SceneObject& child = world.scene().create_object("child", &parent);
    child.add_component<Probe>("c");
    world.step(1.0f / 60);
    EXPECT_TRUE(take().empty());

    parent.set_active(true);
    // Create and enable run inside set_active, before any step; start waits for the next frame.
    EXPECT_EQ(take(), (Calls{"c.create", "c.enable"}));
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (Calls{"c.start", "c.update", "c.late"}));

    parent.set_active(false);
    EXPECT_EQ(take(), (Calls{"c.disable"}));
    parent.set_active(true);
    world.step(0.001f); // too short for a fixed step
    EXPECT_EQ(take(), (Calls{"c.enable", "c.update", "c.late"})) << "start runs once";
}

// Enables another component from its start step.
class Waker : public Component {
public:
    Component* target = nullptr;
    void on_start() override {
        record("waker.start");
        // set_enabled calls on_enable at once, so w.enable is recorded in the middle of the start
        // pass, right after waker.start.
        target->set_enabled(true);
    }
};

// The start pass skips its walk while nothing came active; a component waiting for its start
// still starts on the first frame after it comes active, also when that happens in the pass itself.
TEST_F(Lifecycle, AWaitingComponentStartsTheFrameAfterItComesActive) {
    World world;
    auto& late = world.scene().create_object("late").add_component<Probe>("late");
    late.set_enabled(false);
    auto& w = world.scene().create_object("w").add_component<Probe>("w");
    w.set_enabled(false);
    // The order of creation matters here: the waker comes after w, so the start pass has already
    // gone past w when it is enabled, and w must wait a frame.
    world.scene().create_object("a").add_component<Waker>().target = &w;
    take();

    world.step(1.0f / 60);
    EXPECT_EQ(take(), (Calls{"waker.start", "w.enable"})) << "w was walked past before the waker started";
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (Calls{"w.start", "w.update", "w.late"}));

    // These frames bring nothing new to start, so the start pass gets into its skipping state.
    // Enabling late afterwards must make it walk again, or late.start would be missing below.
    for (int i = 0; i < 3; ++i)
        world.step(0.001f); // too short for a fixed step
    take();
    late.set_enabled(true);
    take();
    world.step(0.001f);
    // late was created before w and so comes first in each pass, though it started later. w has
    // had its start and gets just its ticks.
    EXPECT_EQ(take(), (Calls{"late.start", "late.update", "w.update", "late.late", "w.late"}));
}

TEST_F(Lifecycle, DisabledComponentIsNotTickedButKeepsItsObject) {
    World world;
    SceneObject& o = world.scene().create_object("o");
    auto& p = o.add_component<Probe>("p");
    world.step(1.0f / 60);
    take();
    p.set_enabled(false);
    world.step(1.0f / 60);
    // The single entry comes from set_enabled itself; the step after it added neither an update
    // nor a late update.
    EXPECT_EQ(take(), (Calls{"p.disable"}));
    p.set_enabled(true);
    // Enabling again is also recorded at once, without a step.
    EXPECT_EQ(take(), (Calls{"p.enable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredButRefsReadNullAtOnce) {
    World world;
    SceneObject& o = world.scene().create_object("o");
    o.set_tag("Ball");
    SceneObject& child = world.scene().create_object("kid", &o);
    auto& p = child.add_component<Probe>("p");
    world.step(1.0f / 60);
    take();

    // One ref is to the destroyed object and the other to a component on its child, so both
    // reading null shows that destroy reaches down the hierarchy at once.
    Ref<SceneObject> ref(o);
    Ref<Probe> pref(p);
    world.scene().destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(world.scene().find_with_tag("Ball"), nullptr);
    EXPECT_EQ(world.scene().find("kid"), nullptr);
    EXPECT_TRUE(take().empty()) << "nothing is called until the end of the frame";

    world.step(1.0f / 60);
    // The end of the frame calls disable before destroy, and the count of 0 below means the child
    // has gone along with its parent.
    EXPECT_EQ(take(), (Calls{"p.disable", "p.destroy"})) << "a destroyed object is not ticked";
    EXPECT_EQ(world.scene().object_count(), 0u);
}

TEST_F(Lifecycle, TemplateInstantiatesAtAPositionUnderAParent) {
    World world;
    Template t("ball", [](Scene& s) -> SceneObject& {
        SceneObject& root = s.create_object("ball");
        root.add_component<Probe>("ball");
        SceneObject& fx = s.create_object("fx", &root);
        // A local offset, so the child follows wherever the instance is put: placed at y = 2, its
        // world y is 2 + 1 = 3.
        fx.transform().set_local_position({0, 1, 0});
        fx.add_component<Probe>("fx");
        return root;
    });
    SceneObject& holder = world.scene().create_object("holder");
    holder.transform().set_position({10, 0, 0});
    // The position is in world space even with a parent: the holder stands at x = 10, yet the
    // instance ends at x = 1 and not 11.
    SceneObject& b = world.scene().instantiate(t, Vec3{1, 2, 3}, quat::identity, &holder);
    EXPECT_EQ(take(), (Calls{"ball.create", "ball.enable", "fx.create", "fx.enable"}));
    EXPECT_EQ(b.parent(), &holder);
    EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.find_child("fx")->transform().position().y, 3.0f, 1e-5f);
    SceneObject& second = world.scene().instantiate(t, Vec3{0, 0, 0});
    EXPECT_NE(&second, &b) << "each instance is a fresh hierarchy";
}

TEST_F(Lifecycle, LookupsSeeActiveObjectsInHierarchyOrder) {
    World world;
    Scene& s = world.scene();
    SceneObject& a = s.create_object("a");
    SceneObject& a1 = s.create_object("a1", &a);
    SceneObject& b = s.create_object("b");
    a1.set_tag("t");
    b.set_tag("t");
    a1.add_component<Probe>("x");
    b.add_component<Probe>("y");
    // a1 comes before b because it lies under a, the first root.
    EXPECT_EQ(s.find_all_with_tag("t"), (std::vector<SceneObject*>{&a1, &b}));
    EXPECT_EQ(s.find_object_of_type<Probe>()->id, "x");
    a1.set_active(false);
    EXPECT_EQ(s.find_with_tag("t"), &b);
    // Inactive children are left out unless the call passes true, which is why the same hierarchy
    // gives 0 and then 1.
    EXPECT_EQ(a.get_components_in_children<Probe>().size(), 0u);
    EXPECT_EQ(a.get_components_in_children<Probe>(true).size(), 1u);
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
    World world;
    Scene& s = world.scene();
    SceneObject& p = s.create_object("p");
    p.transform().set_position({5, 0, 0});
    p.transform().set_rotation(from_euler(0, 90, 0));
    SceneObject& c = s.create_object("c");
    c.transform().set_position({1, 2, 3});

    // With true the world pose stays and the local one is worked out anew under the turned parent.
    c.set_parent(&p, true);
    EXPECT_NEAR(distance(c.transform().position(), Vec3{1, 2, 3}), 0.0f, 1e-4f);
    // Detaching with true makes the local position equal the world one, (1, 2, 3), which is the
    // starting point for the next call. With false that local position is kept and the world one
    // moves: (3, 2, -1) + (5, 0, 0) = (8, 2, -1).
    c.set_parent(nullptr, true);
    c.set_parent(&p, false);
    // Local (1, 2, 3) turned 90 degrees about up: forward goes to +x, so (1,2,3) -> (3, 2, -1).
    EXPECT_NEAR(distance(c.transform().position(), Vec3{8, 2, -1}), 0.0f, 1e-4f);
}

} // namespace
