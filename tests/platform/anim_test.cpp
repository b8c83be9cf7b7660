// Animation controllers: triggers consumed once, cleared triggers, booleans, events once per pass.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A thrower: idle, a half-second throw that releases at 0.4, walking backward while "BackWard".
std::shared_ptr<AnimatorController> thrower() {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Idle", "idle", 1.0f, true, 1.0f, {}},
                 {"Throw", "", 0.5f, false, 1.0f, {{0.4f, "testUniformShoot"}}},
                 {"Walk", "", 0.5f, true, 1.0f, {{0.0f, "step"}, {0.5f, "step"}}},
                 {"Win", "", 1.0f, false, 1.0f, {}}};
    c->triggers = {"Shoot", "Restart", "win"};
    c->booleans = {"BackWard"};
    using K = AnimatorCondition::Kind;
    c->transitions = {{"Idle", "Throw", {{K::trigger, "Shoot"}}, std::nullopt},
                      {"Throw", "Idle", {}, 1.0f},
                      {"Idle", "Walk", {{K::is_true, "BackWard"}}, std::nullopt},
                      {"Walk", "Idle", {{K::is_false, "BackWard"}}, std::nullopt},
                      {"", "Win", {{K::trigger, "win"}}, std::nullopt},
                      {"", "Idle", {{K::trigger, "Restart"}}, std::nullopt}};
    return c;
}

class AnimTest : public ::testing::Test {
protected:
    World world;
    SceneObject& character = world.scene().create_object("character");
    Animator& anim = character.add_component<Animator>(thrower());
    int shots = 0;
    int steps = 0;

    void SetUp() override {
        anim.bind_event("testUniformShoot", [this] { ++shots; });
        anim.bind_event("step", [this] { ++steps; });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
};

} // namespace

TEST_F(AnimTest, ATriggerIsConsumedByOneTransition) {
    EXPECT_EQ(anim.current_state_name(), "Idle");
    EXPECT_TRUE(anim.has_tag("idle"));
    anim.set_trigger("Shoot");
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Throw");
    EXPECT_FALSE(anim.trigger_pending("Shoot"));
    EXPECT_NEAR(anim.normalized_time(), kFrame / 0.5f, 1e-5f);
    frames(31); // past the exit time
    EXPECT_EQ(anim.current_state_name(), "Idle");
    frames(60);
    EXPECT_EQ(anim.current_state_name(), "Idle"); // no second throw from the same trigger
    EXPECT_EQ(shots, 1);
}

TEST_F(AnimTest, ATriggerWaitsUntilUsedOrCleared) {
    anim.set_bool("BackWard", true);
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Walk");
    anim.set_trigger("Shoot"); // Walk has no way to Throw: it stays pending
    frames(30);
    EXPECT_TRUE(anim.trigger_pending("Shoot"));
    anim.reset_trigger("Shoot");
    anim.set_bool("BackWard", false);
    frames(30);
    EXPECT_EQ(anim.current_state_name(), "Idle");
    EXPECT_EQ(shots, 0);

    // A pending one fires as soon as the state allows it.
    anim.set_bool("BackWard", true);
    frames(1);
    anim.set_trigger("Shoot");
    anim.set_bool("BackWard", false);
    frames(2);
    EXPECT_EQ(anim.current_state_name(), "Throw");
}

TEST_F(AnimTest, BooleansAndAnyStateTransitions) {
    anim.set_bool("BackWard", true);
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Walk");
    EXPECT_TRUE(anim.get_bool("BackWard"));
    EXPECT_FALSE(anim.has_tag("idle"));
    anim.set_trigger("win");
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Win");
    frames(120);
    EXPECT_EQ(anim.current_state_name(), "Win"); // no way out without "Restart"
    EXPECT_FLOAT_EQ(anim.pose_time(), 1.0f);
    anim.set_trigger("Restart");
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Idle");
    // "Restart" in Idle: an any-state transition does not re-enter its own state.
    anim.set_trigger("Restart");
    frames(1);
    EXPECT_TRUE(anim.trigger_pending("Restart"));
}

TEST_F(AnimTest, EventsFireOncePerPassThroughTheirTime) {
    anim.set_trigger("Shoot");
    frames(40);
    EXPECT_EQ(shots, 1);
    // Walk loops every 0.5 s with steps at 0 and 0.5: entry, then two per loop.
    anim.set_bool("BackWard", true);
    frames(1);
    EXPECT_EQ(steps, 1);
    frames(50); // 1.7 loops in: 0.5, 1 and 1.5 passed
    EXPECT_EQ(steps, 1 + 3);
    // Long frames (0.3 s is 0.6 of the state) fire what they cross: 2, then 2.5.
    world.step(0.3f);
    EXPECT_EQ(steps, 1 + 3 + 1);
    world.step(0.3f);
    EXPECT_EQ(steps, 1 + 3 + 2);
    frames(15); // 0.5 of the state: crosses 3 only
    EXPECT_EQ(steps, 1 + 3 + 3);
    EXPECT_GE(anim.pose_time(), 0.0f);
    EXPECT_LT(anim.pose_time(), 1.0f);
}

TEST_F(AnimTest, InactiveCharactersDoNotAdvance) {
    anim.set_trigger("Shoot");
    character.set_active(false);
    frames(30);
    EXPECT_EQ(anim.current_state_name(), "Idle");
    character.set_active(true);
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Throw");
}

TEST(AnimatorController, ValidationNamesWhatIsWrong) {
    using K = AnimatorCondition::Kind;
    struct Case {
        const char* what;
        std::function<void(AnimatorController&)> spoil;
        const char* message;
    } cases[] = {
        {"unknown target", [](auto& c) { c.transitions[0].to = "Jump"; }, "transition 0: no state \"Jump\""},
        {"unknown trigger", [](auto& c) { c.transitions[0].conditions[0].parameter = "Shot"; },
         "transition 0: no trigger \"Shot\""},
        {"no condition",
         [](auto& c) {
             c.transitions.push_back({"Idle", "Walk", {}, std::nullopt});
         },
         "transition 6: needs a condition or an exit time"},
        {"zero length", [](auto& c) { c.states[1].length = 0.0f; },
         "state 1 \"Throw\": length must be above 0"},
        {"bad boolean",
         [](auto& c) {
             c.transitions[2].conditions = {{K::is_true, "Backward"}};
         },
         "transition 2: no boolean \"Backward\""},
    };
    EXPECT_TRUE(thrower()->validate().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = thrower();
        c.spoil(*controller);
        const auto errors = controller->validate();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
    }
}

TEST_F(AnimTest, RootMotionCarriesItsObjectWhileItsStatePlays) {
    auto walking = thrower();
    walking->states[2].root_motion = {0.0f, 0.0f, -1.5f};
    anim.set_controller(walking);
    // Turned a quarter to the right: its own backwards is world -x.
    character.transform().set_rotation(angle_axis(90.0f, vec3::up));
    character.transform().set_position({1.0f, 0.0f, 2.0f});
    frames(30);
    EXPECT_NEAR(character.transform().position().x, 1.0f, 1e-5f) << "idle has no root motion";

    anim.set_bool("BackWard", true);
    frames(60);
    const Vec3 walked = character.transform().position();
    EXPECT_NEAR(walked.x, 1.0f - 1.5f, 1e-3f) << "one second at 1.5 units/s, backwards in its own space";
    EXPECT_NEAR(walked.y, 0.0f, 1e-5f);
    EXPECT_NEAR(walked.z, 2.0f, 1e-4f);

    // Leaving the state stops the walk in the same advance.
    anim.set_bool("BackWard", false);
    frames(1);
    EXPECT_EQ(anim.current_state_name(), "Idle");
    frames(30);
    EXPECT_NEAR(character.transform().position().x, walked.x, 1e-6f);

    // A character that is not animated does not walk either.
    anim.set_bool("BackWard", true);
    frames(1);
    const Vec3 parked = character.transform().position();
    character.set_active(false);
    frames(30);
    character.set_active(true);
    EXPECT_NEAR(character.transform().position().x, parked.x, 1e-6f);
}

// Exit times: a transition goes on the first advance that starts at or past its exit time with its
// conditions holding, however long nothing was due before and whenever a condition came to hold.
TEST_F(AnimTest, ExitTimesLetTransitionsThroughOnTheFirstAdvancePastThem) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Hold", "", 1.0f, true, 1.0f, {}},
                 {"Early", "", 1.0f, true, 1.0f, {}},
                 {"Late", "", 1.0f, true, 1.0f, {}}};
    c->triggers = {"Go"};
    c->booleans = {"Ready"};
    using K = AnimatorCondition::Kind;
    // Listed first: "Early" (needs "Ready", from 0.5), then "Late" (from 0.8), then a trigger.
    c->transitions = {{"Hold", "Early", {{K::is_true, "Ready"}}, 0.5f},
                      {"Hold", "Late", {}, 0.8f},
                      {"Hold", "Early", {{K::trigger, "Go"}}, 0.3f}};
    struct Case {
        const char* what;
        int ready_at;   // frame of set_bool("Ready", true), -1: never
        int trigger_at; // frame of set_trigger("Go"), -1: never
        const char* state;
        int entered_at; // the frame whose advance entered it
    } cases[] = {
        {"nothing set: the later exit time", -1, -1, "Late", 8},
        {"ready before 0.5", 3, -1, "Early", 5},
        {"ready after 0.5 passed", 6, -1, "Early", 6},
        {"ready set on the last quiet frame", 7, -1, "Early", 7},
        {"a trigger after its exit time", -1, 4, "Early", 4},
        {"a trigger before its exit time", -1, 1, "Early", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        anim.set_controller(c);
        int entered = -1;
        for (int f = 0; f < 12 && entered < 0; ++f) {
            if (f == k.ready_at) anim.set_bool("Ready", true);
            if (f == k.trigger_at) anim.set_trigger("Go");
            world.step(0.1f); // a tenth of the state a frame: the advance of frame f starts at f / 10
            if (anim.current_state_name() != "Hold") entered = f;
        }
        EXPECT_EQ(anim.current_state_name(), k.state);
        EXPECT_EQ(entered, k.entered_at);
    }
}
