// Tweens: timing at the frame they end, easing, sequences, the scale shake, kill and awaiting.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/tween/tween_manager.h"
#include "platform/world.h"

using namespace engine;

namespace {

// At 60 frames a second, a tween of 0.5 s takes 30 frames. Many tests write frames(1 + n), where
// the extra frame is the one that starts the tween at progress 0.
constexpr float kFrame = 1.0f / 60.0f;

// Has no behaviour; it gives the awaiting routines a component to run on.
struct Host : Component {};

// `world` has to be declared first, because the three references after it are initialised from it
// in declaration order.
class TweenTest : public ::testing::Test {
protected:
    World world;
    TweenManager& tweens = world.service<TweenManager>();
    SceneObject& object = world.scene().create_object("panel");
    Transform& tr = object.transform();

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
};

// The tween and the text are taken by value, so they live in the coroutine's own frame while it is
// suspended. `log` is a reference and must outlive the routine.
Routine await_then(Tween t, std::vector<std::string>& log, std::string what) {
    co_await t.completion();
    log.push_back(what);
}

} // namespace

TEST_F(TweenTest, EndsExactlyOnTheFrameItsDurationIsReached) {
    int completions = 0;
    tweens.move_local_x(tr, 10.0f, 0.5f).set_ease(Ease::linear).on_complete([&] { ++completions; });
    frames(1); // the making frame: starts at progress 0
    EXPECT_FLOAT_EQ(tr.local_position().x, 0.0f);
    frames(29);
    EXPECT_LT(tr.local_position().x, 10.0f);
    EXPECT_NEAR(tr.local_position().x, 10.0f * 29.0f / 30.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    frames(1);
    // Compared exactly: after 30 summed frame times the tween has to write its end value itself,
    // with no rounding left over from the elapsed time.
    EXPECT_EQ(tr.local_position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DelayAndScaledTimeAndDefaultEasing) {
    world.time().time_scale = 0.5f;
    // Out-quad by default: at half time it is three quarters of the way.
    tweens.scale(tr, 3.0f, 0.5f).set_delay(0.5f);
    // 60 frames of 1/60 s at a time scale of 0.5 make 0.5 s, which just uses up the delay.
    frames(1 + 60); // half a second of scaled time: the delay
    EXPECT_NEAR(tr.local_scale().x, 1.0f, 1e-5f);
    frames(30); // a quarter second: half the tween
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, so a scale going from 1 to 3 stands at
    // 2.5.
    EXPECT_NEAR(tr.local_scale().y, 1.0f + 2.0f * 0.75f, 1e-3f);
    frames(30);
    EXPECT_EQ(tr.local_scale(), Vec3(3.0f));
}

TEST(Easing, EveryNamedCurveStartsAtZeroEndsAtOneAndParsesBack) {
    // Relies on in_out_bounce being the last enumerator and on the values running without gaps
    // from 0. A curve added after it would not be tested.
    for (int i = 0; i <= static_cast<int>(Ease::in_out_bounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(to_string(e)));
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.0f), 1.0f);
        // Catches a curve that is far from its end and reaches 1 only through a jump on the last
        // frame.
        EXPECT_NEAR(evaluate(e, 0.999f), 1.0f, 0.05f);
        EXPECT_EQ(parse_ease(to_string(e)), e);
    }
    struct Case {
        const char* text;
        std::optional<Ease> ease;
    } cases[] = {{"OutQuad", Ease::out_quad},
                 {"in-out-bounce", Ease::in_out_bounce},
                 {"InOutSine", Ease::in_out_sine},
                 {"wobble", std::nullopt},
                 {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_ease(c.text), c.ease);
    }
    EXPECT_NEAR(evaluate(Ease::in_quad, 0.5f), 0.25f, 1e-6f);
    EXPECT_GT(evaluate(Ease::out_back, 0.7f), 1.0f); // overshoots
}

TEST(Easing, DesignerCurvesPassThroughTheirKeys) {
    const EaseCurve linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, EaseCurve::Interpolation::linear);
    EXPECT_FLOAT_EQ(linear.evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(linear.evaluate(0.5f), 1.0f);
    const EaseCurve smooth({{1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.2f}}); // unsorted on purpose
    EXPECT_FLOAT_EQ(smooth.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth.evaluate(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(smooth.evaluate(1.0f), 1.0f);
    // Past the last key the curve holds that key's value.
    EXPECT_FLOAT_EQ(smooth.evaluate(2.0f), 1.0f);
    // Between two rising keys the smooth curve stays between their values, without dipping below
    // 0.2 or passing 1.
    EXPECT_GT(smooth.evaluate(0.75f), 0.2f);
    EXPECT_LT(smooth.evaluate(0.75f), 1.0f);
}

TEST_F(TweenTest, AppendedStepsRunInOrderAndCaptureWhereThePreviousLeftOff) {
    // The slide-in: move 0.3 s, then grow 0.2 s, then the callback.
    tr.set_local_scale(Vec3(0.5f));
    tr.set_local_position({2000, 0, 0});
    std::vector<std::string> order;
    Sequence s = tweens.sequence();
    s.append(tweens.move_local(tr, vec3::zero, 0.3f).on_complete([&] { order.push_back("move"); }))
        .append(tweens.scale(tr, 1.0f, 0.2f).on_complete([&] { order.push_back("scale"); }))
        .append_callback([&] { order.push_back("end"); });
    // 0.3 s and 0.2 s add up; the callback takes no time.
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);
    frames(1 + 18); // 0.3 s
    EXPECT_EQ(tr.local_position(), vec3::zero);
    EXPECT_EQ(tr.local_scale(), Vec3(0.5f)); // the grow has not begun
    EXPECT_EQ(order, (std::vector<std::string>{"move"}));
    frames(6);
    EXPECT_GT(tr.local_scale().x, 0.5f);
    frames(6); // 0.5 s
    EXPECT_EQ(tr.local_scale(), Vec3(1.0f));
    // A step's own completion callback runs before the sequence moves on, so "scale" comes ahead
    // of the sequence's callback even though both fall on the same frame.
    EXPECT_EQ(order, (std::vector<std::string>{"move", "scale", "end"}));
    EXPECT_TRUE(s.completed());
}

TEST_F(TweenTest, InsertedStepsRunAlongside) {
    // The slide-out: move 0.3 s with a 0.2 s shrink inserted at 0, callback at 0.3 s.
    bool ended = false;
    Sequence s = tweens.sequence();
    // The insert does not move the point where the next append goes. The callback therefore waits
    // for the 0.3 s move and not for the 0.2 s shrink.
    s.append(tweens.move_local(tr, {-2000, 0, 0}, 0.3f))
        .insert(0.0f, tweens.scale(tr, 0.3f, 0.2f))
        .append_callback([&] { ended = true; });
    frames(1 + 12); // 0.2 s
    EXPECT_EQ(tr.local_scale(), Vec3(0.3f));
    EXPECT_GT(tr.local_position().x, -2000.0f);
    EXPECT_FALSE(ended);
    frames(6);
    EXPECT_EQ(tr.local_position().x, -2000.0f);
    EXPECT_TRUE(ended);
    // Inserting past the end lengthens the sequence.
    Sequence later = tweens.sequence();
    // The step starts at 1.0 s and lasts 0.5 s, which makes 1.5 s although nothing fills the first
    // second.
    later.insert(1.0f, tweens.move_local_x(tr, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(later.duration(), 1.5f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsOnTheStartScale) {
    struct Case {
        Vec3 strength;
        int vibrato;
        float randomness;
        bool fade;
        Easing ease;
    } cases[] = {{Vec3(0.3f), 5, 50.0f, true, Ease::out_quad},
                 {Vec3(0.3f), 5, 0.0f, false, Ease::linear},
                 {{1.0f, 0.0f, 0.2f}, 12, 180.0f, true, Ease::out_elastic},
                 {Vec3(0.5f), 1, 90.0f, false, EaseCurve({{0, 0}, {0.5f, 0.9f}, {1, 1}})}};
    random::seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibrato);
        const Vec3 start{1.0f, 2.0f, 1.5f};
        tr.set_local_scale(start);
        Tween shake =
            tweens.shake_scale(tr, 0.5f, c.strength, c.vibrato, c.randomness, c.fade).set_ease(c.ease);
        // The bound checked in the loop would also hold for a shake that does not move at all, so
        // the largest summed offset is kept to rule that out.
        float largest = 0.0f;
        // 31 frames are the starting frame and the 30 that make up 0.5 s. The bound is checked per
        // axis, so in the case with a y strength of 0 that axis has to stay still.
        for (int f = 0; f < 31; ++f) {
            frames(1);
            const Vec3 off = glm::abs(tr.local_scale() - start);
            for (int a = 0; a < 3; ++a)
                EXPECT_LE(off[a], c.strength[a] + 1e-5f) << "frame " << f;
            largest = std::max(largest, off.x + off.y + off.z);
        }
        EXPECT_GT(largest, 0.05f); // it did shake
        EXPECT_TRUE(shake.completed());
        EXPECT_EQ(tr.local_scale(), start);
    }
}

TEST_F(TweenTest, KillStopsWithoutCallbacksAndKillCompletingJumpsToTheEnd) {
    int called = 0;
    Tween a = tweens.move_local_x(tr, 4.0f, 1.0f).on_complete([&] { ++called; });
    frames(10);
    const float stopped_at = tr.local_position().x;
    a.kill();
    frames(10);
    EXPECT_EQ(tr.local_position().x, stopped_at);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(a.killed());
    // A kill skips on_complete but still fires the completion, so a routine awaiting the tween is
    // resumed and does not wait for ever.
    EXPECT_TRUE(a.completion().fired());

    Tween b = tweens.scale(tr, 2.0f, 1.0f).on_complete([&] { ++called; });
    // The tween has not had a single frame yet, and completing it still sets the end scale and
    // runs the callback.
    b.kill(true);
    EXPECT_EQ(tr.local_scale(), Vec3(2.0f));
    EXPECT_EQ(called, 1);
    // Ended and empty handles are safe to use.
    b.kill(true);
    // A callback added to a tween that has already ended is not run, so `called` stays at 1.
    a.set_ease(Ease::linear).on_complete([&] { ++called; });
    Tween empty;
    empty.kill();
    EXPECT_TRUE(empty.completion().fired());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(tweens.kill_target(object), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
    bool completed = false;
    Tween t = tweens.move(tr, {5, 5, 5}, 1.0f).on_complete([&] { completed = true; });
    Sequence s = tweens.sequence();
    s.append(tweens.scale(tr, 3.0f, 0.5f)).append_callback([&] { completed = true; });
    frames(5);
    // From here on `object` and `tr` refer to an object that is going away, so the rest of the
    // test looks only at the handles and the manager.
    world.scene().destroy(object);
    frames(60); // the object's memory is gone after the first of these frames
    EXPECT_FALSE(completed);
    EXPECT_TRUE(t.killed());
    EXPECT_TRUE(t.completion().fired());
    EXPECT_TRUE(s.killed()); // its callback would have touched the object
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, RoutinesAwaitCompletionAndChainsFromCallbacksLeaveNoGap) {
    auto& host = world.scene().create_object("host").add_component<Host>();
    std::vector<std::string> log;
    Tween first = tweens.move_local_x(tr, 1.0f, 0.1f);
    // Lasts 10 s, so within this test only the kill can end it.
    Tween killed = tweens.move_local_x(tr, 1.0f, 10.0f);
    host.start_routine(await_then(first, log, "first"));
    host.start_routine(await_then(killed, log, "killed"));
    // From the completion callback, a second tween that itself starts a third.
    Tween second;
    first.on_complete([&] {
        second = tweens.scale(tr, 2.0f, 0.1f).set_ease(Ease::linear);
        killed.kill();
    });
    // On its last frame `first` runs its callback, which kills the other tween and so fires that
    // completion before its own. That is why "killed" is logged ahead of "first".
    frames(1 + 6);
    // Completion callbacks run before the routines awaiting the tween resume.
    EXPECT_EQ(log, (std::vector<std::string>{"killed", "first"}));
    ASSERT_TRUE(second.active());
    // The chained tween started in the pass that made it: one frame later it has moved.
    frames(1);
    // The chained tween takes 6 frames, so one linear frame moves the scale from 1 by a sixth. A
    // start delayed by a frame would still show 1.
    EXPECT_NEAR(tr.local_scale().x, 1.0f + 1.0f / 6.0f, 1e-4f);
    frames(5);
    EXPECT_TRUE(second.completed());
}

TEST_F(TweenTest, ValueTweensThroughGetterAndSetter) {
    Color colour = colors::white;
    float volume = 1.0f;
    Tween c = tweens.to_color([&] { return colour; }, [&](Color v) { colour = v; }, colors::clear, 0.1f);
    // A tween made from a getter and setter has no object of its own. Giving it a target is what
    // lets kill_target find it below; the colour tween is over by then, so the count is 1.
    tweens.to_float([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f)
        .set_target(object)
        .set_ease(Ease::linear);
    frames(1 + 6);
    EXPECT_EQ(colour, colors::clear);
    EXPECT_TRUE(c.completed());
    // 6 frames are 0.1 s of a one-second linear fade, which leaves 0.9.
    EXPECT_NEAR(volume, 0.9f, 1e-4f);
    EXPECT_EQ(tweens.kill_target(object, true), 1);
    EXPECT_EQ(volume, 0.0f);
}
