// Synthesised clips, and audio sources as the headless backend hears them in game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/audio/synthesizer.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A sample of exactly zero counts as positive, so a wave passing -0.1, 0.0, 0.1 is counted once,
// and one that only touches zero from above is not counted.
int zero_crossings(const AudioClip& clip) {
    int n = 0;
    const auto& s = clip.samples();
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

TEST(AudioClips, EverySynthesisedClipHasItsLengthStaysInRangeAndStartsAndEndsSilent) {
    struct Case {
        const char* what;
        AudioClipPtr clip;
        float seconds;
    };
    // The lengths add up or overlap by kind: the jingle's notes follow one another, its 0 Hz entry
    // included (0.15 + 0.05 + 0.3 = 0.5 s), while a mix lasts as long as its longest part, here 1
    // s.
    const Case cases[] = {
        {"tone", synth::tone("click", 1000.0f, 0.05f, Waveform::square), 0.05f},
        {"sweep", synth::sweep("whoosh", 200.0f, 1200.0f, 0.3f, Waveform::saw), 0.3f},
        {"noise", synth::noise_burst("bounce", 0.15f, 0.3f), 0.15f},
        {"jingle",
         synth::jingle("win", {{midi_frequency(72), 0.15f}, {0.0f, 0.05f}, {midi_frequency(79), 0.3f}}),
         0.5f},
        {"mix", synth::mix("both", {synth::tone("a", 440, 1.0f), synth::tone("b", 660, 0.5f)}), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.clip);
        EXPECT_EQ(c.clip->sample_rate(), 44100);
        // The tolerance is one sample, which leaves room for rounding seconds to a whole number of
        // samples.
        EXPECT_NEAR(c.clip->length(), c.seconds, 1.0f / 44100.0f);
        EXPECT_GT(c.clip->peak(), 0.05f);
        EXPECT_LE(c.clip->peak(), 1.0f);
        EXPECT_NEAR(c.clip->samples().front(), 0.0f, 1e-3f) << "no click at the start";
        EXPECT_NEAR(c.clip->samples().back(), 0.0f, 2e-2f) << "no click at the end";
        EXPECT_EQ(c.clip->to_pcm16().size(), c.clip->sample_count());
    }
}

TEST(AudioClips, ToneAndSweepHaveTheirPitchAndNoiseIsTheSameEveryTime) {
    const Envelope flat{0.0f, 0.0f, 1.0f, 0.0f};
    // 440 cycles cross zero twice each
    EXPECT_NEAR(zero_crossings(*synth::tone("a", 440.0f, 1.0f, Waveform::sine, flat)), 880, 2);
    // An octave glide averages 1/ln2 of its start frequency: 220 * 1.4427 cycles in a second.
    EXPECT_NEAR(zero_crossings(*synth::sweep("s", 220.0f, 440.0f, 1.0f, Waveform::sine, flat)), 2 * 317, 3);
    // The two clips are built by separate calls and compared sample for sample, so noise that
    // carried state from one call to the next would fail here.
    EXPECT_EQ(synth::noise_burst("n", 0.1f)->samples(), synth::noise_burst("n", 0.1f)->samples());
    EXPECT_NEAR(midi_frequency(69), 440.0f, 1e-3f);
    // Twelve semitones above note 69 is one octave, which doubles 440 Hz.
    EXPECT_NEAR(midi_frequency(81), 880.0f, 1e-2f);
}

// The members are initialised in the order they are declared, and each relies on those above it:
// the speaker needs the world, and the source needs the speaker. The source starts without a clip,
// so tests set one before play().
struct AudioSourceTest : ::testing::Test {
    World world;
    SceneObject& speaker = world.scene().create_object("speaker");
    AudioSource& source = speaker.add_component<AudioSource>();
    AudioClipPtr half_second = synth::tone("bounce", 300.0f, 0.5f);
    AudioClipPtr throw_clip = synth::sweep("throw", 300.0f, 900.0f, 0.25f);

    HeadlessAudioBackend& heard() { return *world.service<AudioSystem>().headless(); }
    // Steps whole frames of game time, with no real waiting. Rounding matters: 0.1 s must give 6
    // steps even when the float division lands just under 6.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world.step(kFrame);
    }
};

TEST_F(AudioSourceTest, PlayIsRecordedAndStopsPlayingWhenTheClipHasPlayedOutInGameTime) {
    run(0.1f);
    source.set_clip(half_second);
    source.set_volume(0.6f);
    source.play();
    ASSERT_EQ(heard().plays().size(), 1u);
    EXPECT_EQ(heard().plays()[0].clip, "bounce");
    EXPECT_FLOAT_EQ(heard().plays()[0].volume, 0.6f);
    EXPECT_NEAR(heard().plays()[0].time, 0.1, 1e-4);

    // 27 frames bring the clip to 0.45 s of its 0.5 s, and the 6 frames after that take it past
    // its end.
    run(0.45f);
    EXPECT_TRUE(source.is_playing());
    run(0.1f);
    EXPECT_FALSE(source.is_playing()) << "0.55 s after a 0.5 s clip started";

    source.set_loop(true);
    source.play();
    run(2.0f);
    EXPECT_TRUE(source.is_playing()) << "a loop plays until stopped";
    source.stop();
    EXPECT_FALSE(source.is_playing());
    EXPECT_EQ(heard().open_voices(), 0u);
}

// The audio system notes what was started (a test and the dump hear it), keeping the last 32.
TEST_F(AudioSourceTest, TheLast32SoundsStartedAreNotedWithTheirGameTimeAndVolume) {
    run(0.5f);
    for (int i = 0; i < 40; ++i) {
        // Each clip lasts 0.05 s and the run after it 0.1 s, so no two sounds overlap. Only the
        // last one asks for a scale above 1, to show that the noted volume is capped.
        source.play_one_shot(synth::tone("n" + std::to_string(i), 440.0f, 0.05f), i == 39 ? 3.0f : 0.5f);
        run(0.1f);
    }
    const auto& recent = world.service<AudioSystem>().recent();
    ASSERT_EQ(recent.size(), AudioSystem::kRecentSounds);
    // Of 40 sounds the first 40 - 32 = 8 are dropped, n0 to n7. n8 was started after eight runs of
    // 0.1 s, at 1.3 s of game time.
    EXPECT_EQ(recent.front().clip, "n8") << "the oldest dropped first";
    EXPECT_EQ(recent.back().clip, "n39");
    EXPECT_NEAR(recent.front().time, 0.5 + 8 * 0.1, 1e-3);
    EXPECT_FLOAT_EQ(recent.front().volume, 0.5f);
    EXPECT_FLOAT_EQ(recent.back().volume, 1.0f) << "as the device plays it: at most full volume";
}

TEST_F(AudioSourceTest, PlayingAnotherClipCutsOffTheFirstAndVolumeChangesReachTheVoice) {
    source.set_clip(half_second);
    source.play();
    world.step(kFrame);
    source.set_clip(throw_clip);
    // Setting the clip has not touched the voice in progress, so this volume goes to "bounce" and
    // is also the one the next play() starts with.
    source.set_volume(0.2f);
    source.play();
    source.set_volume(0.1f);

    // The new volume reaches the voice still playing, which is then cut off by the new play.
    const auto& e = heard().events();
    const std::vector<std::pair<AudioEventKind, std::string>> expected = {
        {AudioEventKind::play, "bounce"},  {AudioEventKind::volume, "bounce"},
        {AudioEventKind::stop, "bounce"},  {AudioEventKind::play, "throw"},
        {AudioEventKind::volume, "throw"},
    };
    // Checked with ASSERT because the loop below indexes both lists by the same position.
    ASSERT_EQ(e.size(), expected.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].kind, expected[i].first);
        EXPECT_EQ(e[i].clip, expected[i].second);
    }
    EXPECT_FLOAT_EQ(e[3].volume, 0.2f);
    EXPECT_FLOAT_EQ(e[4].volume, 0.1f);
    // Entries 0 and 3 are the two plays: the second one gets a voice of its own instead of taking
    // over the first.
    EXPECT_NE(e[3].voice, e[0].voice);
    EXPECT_EQ(heard().open_voices(), 1u);
}

TEST_F(AudioSourceTest, OneShotsLeaveTheMainClipAloneAndDeactivatingStopsEverything) {
    source.set_clip(half_second);
    source.set_loop(true);
    source.play();
    source.set_volume(0.5f);
    source.play_one_shot(throw_clip, 0.4f);
    EXPECT_EQ(source.clip(), half_second);
    ASSERT_EQ(heard().plays().size(), 2u);
    // 0.5 * 0.4 = 0.2. The main clip was play 0, so the one-shot is play 1.
    EXPECT_FLOAT_EQ(heard().plays()[1].volume, 0.2f) << "source volume times the scale";

    speaker.set_active(false);
    EXPECT_FALSE(source.is_playing());
    // Both the looping main clip and the one-shot are closed at once, without a world step in
    // between.
    EXPECT_EQ(heard().open_voices(), 0u);
    source.play();
    EXPECT_EQ(heard().plays().size(), 2u) << "an inactive source plays nothing";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheLoopInTheFrameTheObjectIsActivated) {
    SceneObject& ambience = world.scene().create_object("ambience");
    // Deactivated before the component is added, so that play_on_awake and the loop flag are set
    // by the time the source first becomes active.
    ambience.set_active(false);
    auto& loop = ambience.add_component<AudioSource>(synth::noise_burst("wind", 2.0f, 0.05f));
    loop.play_on_awake = true;
    loop.set_loop(true);
    EXPECT_TRUE(heard().plays().empty());
    ambience.set_active(true);
    world.step(kFrame);
    ASSERT_EQ(heard().plays().size(), 1u);
    EXPECT_TRUE(heard().plays()[0].loop);
    EXPECT_TRUE(loop.is_playing());
}

} // namespace
