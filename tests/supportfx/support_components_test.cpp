// The effect pool's ring, the one-shot sound player, the sky setter and the frame-rate display.
// (Lives in tests/supportfx because tests/support holds the shared test helpers.)
#include <gtest/gtest.h>

#include "content/class_fields.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/log.h"
#include "platform/render/sky.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "support/FpsCount.h"
#include "support/Object_Pooling.h"
#include "support/set_skybox.h"
#include "support/single_audio_controller.h"

using namespace engine;

namespace {

// Runs small helper components in headless worlds and checks what they leave behind: objects, log
// lines, voices, the sky and a text. The pool and sky tests fill in the fields first and then step
// the world once, because the component acts on them when it starts. The pool tests share one
// fixture and this template, which the pool copies to fill its rings. The frame-rate text is also
// checked without a world, through a static function.
Template spark() {
    return Template("spark", [](Scene& s) -> SceneObject& { return s.create_object("spark"); });
}

class Pooling : public ::testing::Test {
protected:
    // The effects get a parent apart from the pool's own object, so a test can count the copies as
    // its children.
    void SetUp() override {
        SceneObject& o = world.scene().create_object("pool");
        pool = &o.add_component<Object_Pooling>();
        parent = &world.scene().create_object("effects");
    }
    // The pool is reachable through a class-wide pointer, which would otherwise still point at
    // this test's pool after its world is gone.
    void TearDown() override { content::reset_class_fields(); }
    World world;
    Object_Pooling* pool = nullptr;
    SceneObject* parent = nullptr;
};

TEST_F(Pooling, HandsOutItsCopiesInTurnAndMovesAReusedOne) {
    // An entry gives the tag, the template, the number of copies and the parent they are placed
    // under.
    pool->Pools = {{"spark", spark(), 3, &parent->transform()}};
    world.step(1.0f / 60);
    ASSERT_EQ(Object_Pooling::instance, pool);
    ASSERT_EQ(parent->child_count(), 3);
    for (SceneObject* copy : parent->children())
        EXPECT_FALSE(copy->active_self());

    std::vector<SceneObject*> got;
    // Four spawns from three copies: the fourth comes round to the first copy and moves it from x
    // = 0 to x = 3.
    for (int i = 0; i < 4; ++i)
        got.push_back(pool->Spawn_Effect("spark", Vec3(float(i), 0, 0)));
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_EQ(got[3], got[0]);
    EXPECT_TRUE(got[0]->active_self());
    EXPECT_FLOAT_EQ(got[0]->transform().position().x, 3.0f);
}

TEST_F(Pooling, AnUnknownTagLogsAndGivesNothing) {
    pool->Pools = {{"spark", spark(), 1, nullptr}};
    world.step(1.0f / 60);
    // Attached after the start-up step, so it hears only what the spawn logs.
    auto capture = std::make_shared<LogCapture>();
    log::add_sink(capture);
    EXPECT_EQ(pool->Spawn_Effect("smoke", Vec3(0.0f)), nullptr);
    log::remove_sink(capture);
    EXPECT_TRUE(capture->contains("Dictionnary does'nt cotain key  =   smoke"));
}

TEST_F(Pooling, AnEmptyOrRepeatedPoolIsRefusedRatherThanReadEmpty) {
    // One entry has no copies and one repeats a tag. Each is refused with its own log line, which
    // makes the two counted below, and the ring of "spark" keeps 1 copy rather than 2 or 3.
    pool->Pools = {
        {"empty", spark(), 0, nullptr}, {"spark", spark(), 1, nullptr}, {"spark", spark(), 2, nullptr}};
    // Here the capture must be in place before the step, since the refusals are logged while the
    // pools are built.
    auto capture = std::make_shared<LogCapture>();
    log::add_sink(capture);
    world.step(1.0f / 60);
    log::remove_sink(capture);
    EXPECT_FALSE(pool->Pool_Dictionnary.contains("empty"));
    ASSERT_TRUE(pool->Pool_Dictionnary.contains("spark"));
    EXPECT_EQ(pool->Pool_Dictionnary.at("spark").size(), 1u) << "the first pool of a tag wins";
    EXPECT_EQ(capture->count("Object_Pooling"), 2);
}

TEST_F(Pooling, ACopyDestroyedElsewhereLeavesTheRing) {
    pool->Pools = {{"spark", spark(), 2, &parent->transform()}};
    world.step(1.0f / 60);
    SceneObject* first = pool->Spawn_Effect("spark", Vec3(0.0f));
    // Destroys a copy behind the pool's back. One of the two remains, so both later spawns must
    // return that same object instead of a dead one.
    world.scene().destroy(*first);
    world.step(1.0f / 60);
    SceneObject* second = pool->Spawn_Effect("spark", Vec3(0.0f));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pool->Spawn_Effect("spark", Vec3(0.0f)), second);
}

TEST(single_audio_controller, ANewClipCutsOffTheOneThatPlays) {
    World world;
    SceneObject& o = world.scene().create_object("player");
    auto& source = o.add_component<AudioSource>();
    auto& player = o.add_component<single_audio_controller>();
    // The controller has found the source on its own object already, before any frame has run; the
    // source was added first.
    ASSERT_EQ(player.m_audio_source, &source);

    const auto whoosh = synth::sweep("whoosh", 300, 900, 1.0f);
    const auto bounce = synth::noise_burst("bounce", 0.3f);
    player.play_audio(whoosh, 0.2f);
    world.step(1.0f / 60);
    player.play_audio(bounce, 0.6f);

    EXPECT_TRUE(source.is_playing());
    EXPECT_EQ(source.clip(), bounce);
    EXPECT_FLOAT_EQ(source.volume(), 0.6f);
    HeadlessAudioBackend* backend = AudioSystem::of(world).headless();
    ASSERT_NE(backend, nullptr);
    // One open voice shows that the first clip was ended, not left sounding under the second.
    EXPECT_EQ(backend->open_voices(), 1u) << "the throw sound was stopped";
    const auto plays = backend->plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "bounce");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.6f);
}

TEST(set_skybox, SetsTheSceneSkyWhenItStarts) {
    World world;
    auto night = Material::make_sky("night", {});
    world.scene().create_object("sky").add_component<set_skybox>().Skybox = night;
    // Adding the component and setting its field changes nothing yet; the sky is replaced only
    // once the world steps.
    EXPECT_NE(world.service<Sky>().material(), night);
    world.step(1.0f / 60);
    EXPECT_EQ(world.service<Sky>().material(), night);
}

TEST(FpsCount, ShowsTheTruncatedRateOfOneFrame) {
    // 1 / 0.035 is about 28.6 and shows as 28. A frame a touch longer than 1/60 s gives about
    // 59.99, which rounding would turn into 60. A frame of zero length shows 0 instead of dividing
    // by it.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{0.02f, "50 fps"}, {0.035f, "28 fps"}, {1.0f / 60 + 1e-6f, "59 fps"}, {0.0f, "0 fps"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FpsCount::fps_text(c.seconds), c.shown);
    }
}

// The first frame is sampled at once. The 0.035 s frame would read 28 if it were sampled too.
TEST(FpsCount, SamplesOnceASecond) {
    World world;
    SceneObject& o = world.scene().create_object("fps");
    auto& counter = o.add_component<FpsCount>();
    counter.fps = &o.add_component<Text>();
    world.step(0.02f);
    EXPECT_EQ(counter.fps->text, "50 fps");
    world.step(0.035f); // inside the same second: unchanged
    EXPECT_EQ(counter.fps->text, "50 fps");
    // Forty frames of 0.025 s add a full second, enough for another sample, and 1 / 0.025 gives
    // 40.
    for (int i = 0; i < 40; ++i)
        world.step(0.025f);
    EXPECT_EQ(counter.fps->text, "40 fps");
}

} // namespace
