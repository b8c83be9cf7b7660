// The motivational panel and the bonus banner slide by one screen width in canvas units, whatever
// the window's pixels: parked one width to the right, out to one width to the left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/class_fields.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "score/Motivationnal_text.h"
#include "score/bonus_ui.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class Host : public Component {};

struct Size {
    int width, height;
    float canvas_width; // the screen's width in canvas units (reference 1080 x 1920, expanding)
};

// Two phones of the same shape and a wide window: the distance follows the canvas, not the pixels.
const Size kSizes[] = {{540, 960, 1080.0f}, {1080, 1920, 1080.0f}, {1280, 1024, 2400.0f}};

class SlideDistance : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        content::reset_class_fields();
        world.screen().width = GetParam().width;
        world.screen().height = GetParam().height;
        world.service<TweenManager>();
        canvas = &world.scene().create_object("canvas");
        canvas->add_component<Canvas>();
    }
    void TearDown() override { content::reset_class_fields(); }
    // Runs until `done`, keeping the leftmost x the element reached.
    float leftmost_until(const Transform& t, const std::function<bool()>& done) {
        float least = t.local_position().x;
        for (int i = 0; i < 600 && !done(); ++i) {
            world.step(kFrame);
            least = std::min(least, t.local_position().x);
        }
        return least;
    }

    World world;
    SceneObject* canvas = nullptr;
};

} // namespace

TEST_P(SlideDistance, MotivationParksAndLeavesByOneCanvasWidth) {
    const float w = GetParam().canvas_width;
    EXPECT_FLOAT_EQ(screen_width_in_canvas_units(*canvas), w);
    Scene& scene = world.scene();
    scene.begin_load();
    auto& m = scene.create_object("motivation", canvas).add_component<Motivationnal_text>();
    SceneObject& panel = scene.create_object("panel", &m.object());
    panel.transform().set_local_position({0.0f, 150.0f, 0.0f});
    m.Motivation_Text_parent = &panel;
    m.background = &scene.create_object("background", &panel).add_component<Image>();
    m.Motivation_Text = &scene.create_object("message", &panel).add_component<Text>();
    m.Text_Motivation = {"Nice!"};
    m.colors = {colors::red};
    Host& host = scene.create_object("player").add_component<Host>();
    scene.end_load();
    world.step(kFrame);
    EXPECT_FLOAT_EQ(m.cached_po.x, w) << "parked one screen width to the right";

    host.start_routine(m.Motivate_Player(0));
    const float least = leftmost_until(panel.transform(), [&] { return !panel.active_self(); });
    // The last frame of the slide parks the panel at once, so it is seen a little short of the end.
    EXPECT_NEAR(least, -w, 0.03f * w) << "out by one screen width";
    EXPECT_FLOAT_EQ(panel.transform().local_position().x, w);
}

TEST_P(SlideDistance, BonusBannerComesInFromOffScreenAndLeavesByOneCanvasWidth) {
    const float w = GetParam().canvas_width;
    Scene& scene = world.scene();
    scene.begin_load();
    SceneObject& overlay = scene.create_object("overlay", canvas);
    auto& bonus = overlay.add_component<bonus_ui>();
    bonus.score_bonus = &scene.create_object("score", &overlay).add_component<Text>();
    SceneObject& banner = scene.create_object("banner", &overlay);
    // Laid out off screen, as the game lays it out, so the slide-in is seen.
    banner.transform().set_local_position({2000.0f, -500.0f, 0.0f});
    bonus.Bonus_Start = &banner;
    scene.end_load();
    world.step(kFrame);

    overlay.set_active(true);
    world.step(kFrame);
    EXPECT_GT(banner.transform().local_position().x, 0.0f) << "still on its way in";
    const float least = leftmost_until(banner.transform(), [&] { return !banner.active_self(); });
    EXPECT_NEAR(least, -w, 0.03f * w);
    EXPECT_FLOAT_EQ(banner.transform().local_position().x, 2000.0f) << "parked where it was laid out";
}

INSTANTIATE_TEST_SUITE_P(Windows, SlideDistance, ::testing::ValuesIn(kSizes));
