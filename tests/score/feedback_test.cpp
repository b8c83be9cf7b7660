// Feedback effects: the motivational message by goal count, the bonus overlay and intro, the confetti.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/class_fields.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "score/Motivationnal_text.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// Stands for the player that scored: the message runs on it.
class Host : public Component {};

// Adding 0.5 before the cast rounds to the nearest frame, so a float product that lands just under
// a whole number does not lose a step: 0.25 s is 15 frames, 0.1 s is 6 and 0.8 s is 48.
void run(World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
        world.step(kFrame);
}

// The message runs as a routine on the host, whose object stands outside the canvas, so hiding the
// panel does not deactivate the object that runs it.
class MotivationScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance pointer is class-wide and would outlive this fixture's world, so class
        // fields are reset both before the scene is built and after each test.
        content::reset_class_fields();
        world.service<TweenManager>();
        Scene& scene = world.scene();
        scene.begin_load();
        SceneObject& canvas = scene.create_object("canvas");
        // The component is added before the objects it refers to exist. All its fields are filled
        // before end_load and the first step, after which the tests expect the panel to be parked
        // already.
        motivation = &canvas.add_component<Motivationnal_text>();
        panel = &scene.create_object("panel", &canvas);
        // Must be set before the load ends, because the parked position is worked out from where
        // the panel was laid out.
        panel->transform().set_local_position(kDesigned);
        motivation->Motivation_Text_parent = panel;
        motivation->background = &scene.create_object("background", panel).add_component<Image>();
        motivation->Motivation_Text = &scene.create_object("message", panel).add_component<Text>();
        // Messages and colours are parallel lists of five: one index picks both, and index 4 is
        // the last valid one.
        motivation->Text_Motivation = {"Nice!", "Great!", "Super!", "Awesome!", "Unstoppable!"};
        motivation->colors = {colors::red, colors::green, colors::blue, Color{1, 1, 0, 1}, Color{1, 0, 1, 1}};
        motivation->tweenEase = Ease::out_back;
        host = &scene.create_object("player").add_component<Host>();
        scene.end_load();
        world.step(kFrame);
    }
    void TearDown() override { content::reset_class_fields(); }

    static constexpr Vec3 kDesigned{0.0f, 300.0f, 0.0f};
    World world;
    Motivationnal_text* motivation = nullptr;
    SceneObject* panel = nullptr;
    Host* host = nullptr;
};

TEST_F(MotivationScene, PanelIsParkedOneScreenToTheRight) {
    EXPECT_EQ(Motivationnal_text::instance, motivation);
    EXPECT_FALSE(panel->active_self());
    // The canvas object here carries no Canvas component, so one screen width is simply the pixel
    // width. Only x moves: the panel keeps its height of 300.
    const Vec3 parked = kDesigned + Vec3(static_cast<float>(world.screen().width), 0, 0);
    EXPECT_EQ(panel->transform().local_position(), parked);
    EXPECT_EQ(motivation->cached_po, parked);
}

TEST_F(MotivationScene, MessageAndColourFollowTheGoalCount) {
    struct Case {
        int count;
        int shown;
    };
    // Counts 0 to 4 pick their own entry, while 7 is held to the last one (4) and -1 to the first
    // (0), so no count reads outside the lists.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 4}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const auto index = static_cast<size_t>(c.shown);
        host->start_routine(motivation->Motivate_Player(c.count));
        // Checked without a step in between: the routine must set the text and show the panel as
        // soon as it is started.
        EXPECT_EQ(motivation->Motivation_Text->text, motivation->Text_Motivation[index]);
        EXPECT_TRUE(panel->active_self());
        // Fifteen frames are enough for the slide-in to end, and x must then be exactly 0, with no
        // remainder from the easing.
        run(world, 0.25f);
        EXPECT_EQ(motivation->background->color, motivation->colors[index]);
        EXPECT_EQ(panel->transform().local_position().x, 0.0f) << "slid in";
        // With the 0.25 s before it this makes 1.75 s, longer than the message lasts, so the next
        // case starts from a hidden panel and two messages never overlap.
        run(world, 1.5f);
        EXPECT_FALSE(panel->active_self());
    }
}

TEST_F(MotivationScene, FinishedMessageLeavesThePanelParkedEmptyAndAtRest) {
    host->start_routine(motivation->Motivate_Player(2));
    // The checkpoints add up: 0.8 s falls inside the pulse, 1.3 s is still before the end and 1.6
    // s is after it, so the panel has to hide somewhere between the last two.
    run(world, 0.8f);
    EXPECT_GT(motivation->Motivation_Text->transform().local_scale().x, 1.0f) << "the message pulses";
    run(world, 0.5f);
    EXPECT_TRUE(panel->active_self()) << "about 1.4 s in all";
    run(world, 0.3f);

    EXPECT_FALSE(panel->active_self());
    // Position, text and scale must all be restored, since the next message starts from whatever
    // this one leaves behind.
    EXPECT_EQ(panel->transform().local_position(), motivation->cached_po);
    EXPECT_EQ(motivation->Motivation_Text->text, "");
    EXPECT_EQ(motivation->Motivation_Text->transform().local_scale(), Vec3(1.0f));
}

// The message pulses to 1.2 wide and 1.1 high, flat in depth, and back; read with a linear
// easing so no overshoot hides the scale it aims at.
TEST_F(MotivationScene, TheMessagePulsesToItsScaleAndBack) {
    motivation->tweenEase = Ease::linear;
    host->start_routine(motivation->Motivate_Player(1));
    // The maximum is taken per axis, so the peaks of x, y and z need not fall in the same frame.
    // Starting from zero makes even the depth of 1 come from a real reading.
    Vec3 widest{0.0f};
    // 120 frames are 2 s, which covers the whole message including its return to rest.
    for (int i = 0; i < 120; ++i) {
        world.step(kFrame);
        widest = glm::max(widest, motivation->Motivation_Text->transform().local_scale());
    }
    EXPECT_NEAR(widest.x, 1.2f, 1e-4f);
    EXPECT_NEAR(widest.y, 1.1f, 1e-4f);
    EXPECT_NEAR(widest.z, 1.0f, 1e-4f);
    EXPECT_EQ(motivation->Motivation_Text->transform().local_scale(), Vec3(1.0f));
}

// The component sits on the overlay itself, so activating that object is what starts a showing;
// the tests call no separate start method.
class BonusScene : public ::testing::Test {
protected:
    void SetUp() override {
        content::reset_class_fields();
        world.service<TweenManager>();
        Scene& scene = world.scene();
        scene.begin_load();
        overlay = &scene.create_object("bonus overlay");
        bonus = &overlay->add_component<bonus_ui>();
        bonus->score_bonus = &scene.create_object("score", overlay).add_component<Text>();
        // Eight icons make 0 to 7 the valid ball indices, which the out-of-range cases below rely
        // on.
        for (int i = 0; i < 8; ++i)
            bonus->ball_uis.push_back(&scene.create_object("ball", overlay).add_component<Image>());
        banner = &scene.create_object("banner", overlay);
        banner->transform().set_local_position(kDesigned);
        bonus->Bonus_Start = banner;
        // The helpers compare icons with these two fields, and neither shade is a pure black or
        // white, so an icon painted with a plain colour constant would match neither.
        bonus->black = Color{0.1f, 0.1f, 0.1f, 1};
        bonus->white = Color{0.9f, 0.9f, 0.9f, 1};
        scene.end_load();
        world.step(kFrame);
    }
    void TearDown() override { content::reset_class_fields(); }

    // Indices come out in ascending order whatever the order of the throws, so expected lists must
    // be sorted: throwing 7 and then 6 gives {6, 7}.
    std::vector<int> dark() const {
        std::vector<int> out;
        for (size_t i = 0; i < bonus->ball_uis.size(); ++i)
            if (bonus->ball_uis[i]->color == bonus->black) out.push_back(static_cast<int>(i));
        return out;
    }
    bool all_white() const {
        for (const Image* icon : bonus->ball_uis)
            if (!(icon->color == bonus->white)) return false;
        return true;
    }

    // Laid out off the middle, so the slide-in has a way to go.
    static constexpr Vec3 kDesigned{300.0f, -200.0f, 0.0f};
    World world;
    SceneObject* overlay = nullptr;
    SceneObject* banner = nullptr;
    bonus_ui* bonus = nullptr;
};

TEST_F(BonusScene, EveryShowingResetsTheOverlayAndPlaysTheIntroOnce) {
    EXPECT_EQ(bonus_ui::instance, bonus);
    EXPECT_FALSE(overlay->active_self()) << "hidden until a bonus match";

    // The second pass starts from the score and dark icons left by the first, so it fails if
    // activation does not clear them.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        overlay->set_active(true);
        EXPECT_EQ(bonus->score_bonus->text, "0");
        EXPECT_TRUE(all_white());
        EXPECT_TRUE(banner->active_self());
        // Six frames are half of the slide, so x must lie strictly between the laid-out 300 and
        // the final 0.
        run(world, 0.1f);
        const float x = banner->transform().local_position().x;
        EXPECT_GT(x, 0.0f) << "slides in, in a fifth of a second";
        EXPECT_LT(x, kDesigned.x);
        run(world, 0.15f);
        EXPECT_EQ(banner->transform().local_position().x, 0.0f);
        // 1.65 s after activation the intro is over, and the banner must be back at its laid-out
        // place and scale or the second showing would start from the wrong spot.
        run(world, 1.4f);
        EXPECT_FALSE(banner->active_self());
        EXPECT_EQ(banner->transform().local_position(), kDesigned);
        EXPECT_EQ(banner->transform().local_scale(), Vec3(1.0f));

        // A match in between: a score and some balls thrown.
        bonus->score_bonus->text = "60";
        bonus->ball_black(7);
        bonus->ball_black(6);
        // The overlay has to go inactive here, otherwise activating it in the next pass would be
        // no change and would trigger no reset.
        overlay->set_active(false);
        world.step(kFrame);
    }
}

TEST_F(BonusScene, IconsDarkenFromTheLastAsBallsAreThrown) {
    overlay->set_active(true);
    struct Case {
        int id;
        std::vector<int> dark;
    };
    // The cases build on one another, with no reset between them. Ids 12 and -3 are outside the
    // eight icons and leave the list as it was, and 3 darkens only its own icon, not 4 and 5.
    const Case cases[] = {
        {7, {7}}, {6, {6, 7}}, {12, {6, 7}}, {0, {0, 6, 7}}, {-3, {0, 6, 7}}, {3, {0, 3, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        bonus->ball_black(c.id);
        EXPECT_EQ(dark(), c.dark);
    }
}

TEST(confeti_effect, SwitchesEveryEffectOnAndOff) {
    content::reset_class_fields();
    World world;
    Scene& scene = world.scene();
    scene.begin_load();
    SceneObject& root = scene.create_object("confetti");
    auto& confetti = root.add_component<confeti_effect>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = scene.create_object("burst", &root);
        auto& ps = o.add_component<ParticleSystem>();
        // With this off, emission can only come from activate_all, which is what the test
        // measures.
        ps.play_on_awake = false;
        ps.burst_count = 20;
        confetti.normal.push_back(&ps);
    }
    // One was never shown nor started.
    confetti.normal[2]->object().set_active(false);
    scene.end_load();
    world.step(kFrame);
    EXPECT_EQ(confeti_effect::instance, &confetti);

    // Switching off comes first, while nothing has been started and one object is already
    // inactive, to show that the call copes with effects that are not running.
    confetti.activate_all(confetti.normal, false);
    for (ParticleSystem* ps : confetti.normal) {
        EXPECT_FALSE(ps->object().active_self());
        EXPECT_FALSE(ps->is_emitting());
    }

    confetti.activate_all(confetti.normal, true);
    run(world, 0.1f);
    for (ParticleSystem* ps : confetti.normal) {
        EXPECT_TRUE(ps->object().active_self());
        EXPECT_TRUE(ps->is_emitting());
    }

    confetti.activate_all(confetti.normal, false);
    for (ParticleSystem* ps : confetti.normal) {
        EXPECT_FALSE(ps->object().active_self());
        EXPECT_FALSE(ps->is_emitting());
        // Read with no step after the call: switching off must remove the live particles at once,
        // not just stop new ones.
        EXPECT_EQ(ps->particle_count(), 0);
    }
    // There is no fixture to do this. The checks above are all EXPECT, so a failed one still lets
    // the test reach the reset.
    content::reset_class_fields();
}

} // namespace
