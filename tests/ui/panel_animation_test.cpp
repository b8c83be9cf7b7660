// The panel animator: slide timings and resting places, slides cut short, and the jingles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/world.h"
#include "support/game_world.h"
#include "ui/Ui_Animation_Manager.h"

using namespace engine;

namespace {

// run_for counts 60 frames to the second, so this step and the 60.0f there have to change
// together.
constexpr float kFrame = 1.0f / 60.0f;

class Slides : public ::testing::Test {
protected:
    Slides() {
        SceneObject& o = world.scene().create_object("Ui_Animation_Manager");
        slides = &o.add_component<Ui_Animation_Manager>();
        slides->audio_source = &o.add_component<AudioSource>();
        world.step(kFrame);
    }

    // The position given here is set before any slide is asked for, so it is the resting place
    // that the later checks compare against.
    Transform& element(Vec3 rest, bool active = true) {
        SceneObject& o = world.scene().create_object("element");
        o.transform().set_local_position(rest);
        o.set_active(active);
        return o.transform();
    }
    // The frame after a slide is asked for starts its tweens at progress 0; time counts from there.
    void begin() { world.step(kFrame); }
    // Rounds to the nearest whole frame. 0.1f - kFrame times 60 can come out a hair under 5, and a
    // plain cast would then run 4 frames; adding 0.5 keeps it at 5.
    void run_for(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i)
            world.step(kFrame);
    }
    // Positions get a wider tolerance than scales because floats near 2000, the slide-in offset,
    // are already about 1e-4 apart. The active check reads the element's own flag, not that of its
    // parents.
    void expect_at(const Transform& t, Vec3 pos, float scale, bool active) {
        EXPECT_NEAR(t.local_position().x, pos.x, 1e-3f);
        EXPECT_NEAR(t.local_position().y, pos.y, 1e-3f);
        EXPECT_NEAR(t.local_position().z, pos.z, 1e-3f);
        EXPECT_NEAR(t.local_scale().x, scale, 1e-4f);
        EXPECT_NEAR(t.local_scale().y, scale, 1e-4f);
        EXPECT_NEAR(t.local_scale().z, scale, 1e-4f);
        EXPECT_EQ(t.object().active_self(), active);
    }

    // Declared before world, which is a reference into it: members are initialised in declaration
    // order.
    testsupport::GameWorld tw;
    World& world = tw.world();
    Ui_Animation_Manager* slides = nullptr;
};

} // namespace

TEST_F(Slides, OnCreationTheAnimatorIsTheInstance) {
    EXPECT_EQ(Ui_Animation_Manager::instance, slides);
}

// Times count from the frame that starts the slide's tweens; one frame before each boundary the
// slide has not yet reached it.
TEST_F(Slides, OutAndBackInFollowTheirTimingsAndComeToRestWhereTheyStarted) {
    // The origin alone would not catch a slide that returns to zero; the other two places do, and
    // the last one also has a depth to keep.
    for (Vec3 rest : {Vec3{0, 0, 0}, Vec3{120, -300, 0}, Vec3{-40, 25, 5}}) {
        SCOPED_TRACE(testing::Message() << "rest " << rest.x << ", " << rest.y << ", " << rest.z);
        Transform& t = element(rest);
        slides->Ui_out(t);
        begin();
        // The frames add up to the boundary: 12 here, 5 in the next run and 1 single step make 18,
        // which is 0.3 s.
        run_for(0.2f);
        EXPECT_NEAR(t.local_scale().x, 0.3f, 1e-4f) << "the shrink takes 0.2 s";
        EXPECT_LT(t.local_position().x, rest.x - 1000.0f) << "well on its way left";
        run_for(0.1f - kFrame);
        EXPECT_TRUE(t.object().active_self()) << "one frame before 0.3 s";
        world.step(kFrame);
        {
            SCOPED_TRACE("out at 0.3 s");
            expect_at(t, rest, 0.3f, false);
        }

        // Called on the element as the slide out left it, hidden and at scale 0.3. The block below
        // runs before any frame, so it sees what the call itself sets.
        slides->Ui_in(t);
        {
            SCOPED_TRACE("in, at once");
            expect_at(t, rest + Vec3{2000, 0, 0}, 0.5f, true);
        }
        begin();
        run_for(0.3f);
        {
            SCOPED_TRACE("in at 0.3 s");
            expect_at(t, rest, 0.5f, true);
        }
        // 18 frames have run, 11 more make 29, and the single step below brings the 30th, 0.5 s.
        run_for(0.2f - kFrame);
        EXPECT_LT(t.local_scale().x, 1.0f) << "one frame before 0.5 s";
        world.step(kFrame);
        {
            SCOPED_TRACE("in at 0.5 s");
            expect_at(t, rest, 1.0f, true);
        }
    }
}

// A screen hidden or shown again before its last slide ended keeps its true resting place
// instead of the spot where the cut-short slide left it, so it never stays off its place.
TEST_F(Slides, ASlideStartedOverARunningOneKeepsTheElementsRestingPlace) {
    struct Case {
        const char* what;
        bool first_in;
        float gap; // seconds between the two calls
        bool then_in;
        bool ends_active;
    };
    const Case cases[] = {
        {"in twice in one frame", true, 0.0f, true, true},
        {"in, then in again mid-move", true, 0.15f, true, true},
        {"in, then out mid-move", true, 0.15f, false, false},
        {"in, then out while growing", true, 0.4f, false, false},
        {"out, then in mid-move", false, 0.1f, true, true},
        {"out and in in one frame", false, 0.0f, true, true},
    };
    const Vec3 rest{150, 80, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& t = element(rest, !c.first_in);
        c.first_in ? slides->Ui_in(t) : slides->Ui_out(t);
        // With no gap even the starting frame is skipped, so the second call arrives before the
        // first slide's tweens have begun.
        if (c.gap > 0.0f) {
            begin();
            run_for(c.gap);
        }
        c.then_in ? slides->Ui_in(t) : slides->Ui_out(t);
        // 60 frames cover the starting frame and the 30 frames of the longer slide, the one in.
        run_for(1.0f);
        expect_at(t, rest, c.then_in ? 1.0f : 0.3f, c.ends_active);
        // And the next slide-in still lands there.
        slides->Ui_in(t);
        run_for(1.0f);
        expect_at(t, rest, 1.0f, true);
    }
}

TEST_F(Slides, AnElementDestroyedMidSlideStopsItsSlideAndANewElementSlidesFromItsOwnPlace) {
    Transform& gone = element({10, 10, 0});
    slides->Ui_out(gone);
    run_for(0.1f);
    world.scene().destroy(gone.object());
    // Runs well past the 0.3 s at which the slide would have ended, so a tween still holding the
    // destroyed element would be used here.
    run_for(0.5f);

    // Rests somewhere else than the destroyed element, so a place remembered from that one would
    // show up as {10, 10, 0}.
    Transform& fresh = element({-300, 40, 0});
    slides->Ui_in(fresh);
    run_for(0.6f);
    expect_at(fresh, {-300, 40, 0}, 1.0f, true);
}

TEST_F(Slides, PlaySoundPicksTheJingleByResultAndReplaysTheLastOneOtherwise) {
    auto clip = [](const char* name) {
        return std::make_shared<AudioClip>(name, std::vector<float>(4410, 0.1f));
    };
    const AudioClipPtr configured = clip("configured");
    slides->win = clip("win");
    slides->Gameover = clip("gameover");
    slides->audio_source->set_clip(configured);
    struct Call {
        int x;
        const AudioClipPtr* plays;
    };
    // The order matters. 2 comes first, while the configured clip is still set; 7 follows a 0 and
    // has to repeat the game-over clip; -1 follows a 1 and has to repeat the win clip.
    const Call calls[] = {{2, &configured},  {0, &slides->Gameover}, {7, &slides->Gameover},
                          {1, &slides->win}, {-1, &slides->win},     {0, &slides->Gameover}};
    for (const Call& call : calls) {
        SCOPED_TRACE(call.x);
        // Stopped first, so that the playing state checked below can only come from play_Sound.
        slides->audio_source->stop();
        slides->play_Sound(call.x);
        EXPECT_EQ(slides->audio_source->clip(), *call.plays);
        EXPECT_TRUE(slides->audio_source->is_playing());
        EXPECT_NEAR(slides->audio_source->time(), 0.0f, 1e-6f);
    }
}
