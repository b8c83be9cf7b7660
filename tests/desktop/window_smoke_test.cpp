// The real window under Xvfb with Mesa's software GL: frames drawn, screenshots written and looked at.
//
// The parent test re-runs this executable under xvfb-run with only the child test selected; the
// child opens the window on the virtual display, plays a small scene and writes screenshots,
// which the parent then checks. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "desktop_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/picture.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/gl.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/ad_network_ticker.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_style.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "xvfb_run.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace desktop_test;

namespace {

constexpr const char* kChildDir = "TOSSBALL_WINDOW_CHILD_DIR";

} // namespace

// Run in the child only: the window, the scene, a click, typing focus, an advert.
TEST(WindowChild, PlaysTheDemoSceneAndWritesScreenshots) {
    const char* dir = std::getenv(kChildDir);
    if (!dir) GTEST_SKIP() << "runs inside the window smoke test";

    World world;
    desktop_test::DemoScene demo;
    desktop::install_audio(world);
    desktop_test::build_demo_scene(world, demo);
    world.service<sdk::AdNetworkTicker>();
    std::string error;
    auto session = desktop::Session::open(world, {}, &error);
    ASSERT_TRUE(session) << error;

    ASSERT_TRUE(session->pump_events());
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        demo.ball->transform().set_position(
            {-2.0f + 3.0f * t, 1.2f + 2.0f * t * (1.0f - t) * 2.0f, 1.0f + 2.0f * t});
        if (i == 10) demo.figure->set_trigger("Shoot");
        if (i == 20) demo.field->focus();
        session->pump_events();
        session->frame(1.0f / 60.0f);
    }
    EXPECT_EQ(world.screen().width, 540);
    EXPECT_EQ(world.screen().height, 960);
    ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + "/scene.png"));

    // A mouse click in window points (y down) on the start button, 240 pixels up from the
    // bottom of the window: touch 0 goes down and up on it and it clicks once.
    const auto click = [&](Vec2 window_point) {
        for (bool down : {true, false}) {
            session->push_mouse(window_point, down);
            session->pump_events();
            session->frame(1.0f / 60.0f);
        }
    };
    click({270.0f, 960.0f - 240.0f});
    EXPECT_EQ(demo.clicks, 1);
    click({270.0f, 240.0f});
    EXPECT_EQ(demo.clicks, 1) << "the same height measured from the top misses it";

    // The focused name field with a typed name: the caret blinks half a second on, half off in
    // real time, so one shot is taken in each half.
    // (The clicks above ended the editing it was in.)
    demo.field->focus();
    demo.field->append("Zo\xC3\xAB");
    const auto shoot_when = [&](bool caret_on, const char* file) {
        for (int i = 0; i < 120; ++i) {
            const double phase = std::fmod(world.time().unscaled_time, 1.0);
            if (caret_on ? (phase > 0.1 && phase < 0.4) : (phase > 0.6 && phase < 0.9)) break;
            session->frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + file));
    };
    shoot_when(true, "/caret_on.png");
    shoot_when(false, "/caret_off.png");

    // Sound through the mixer (SDL's dummy driver here): a loop started, turned down, stopped.
    EXPECT_FALSE(AudioSystem::of(world).headless()) << "the device backend is in";
    auto& hum = demo.ball->add_component<AudioSource>(synth::tone("hum", 220.0f, 0.5f));
    hum.set_loop(true);
    hum.play();
    session->frame(1.0f / 60.0f);
    hum.set_volume(0.3f);
    hum.play_one_shot(synth::tone("blip", 880.0f, 0.1f));
    session->frame(1.0f / 60.0f);
    EXPECT_TRUE(hum.is_playing());
    hum.stop();

    // A window dragged to another shape: the screen follows it and the canvas scales to it.
    session->resize(720, 640);
    session->pump_events();
    session->frame(1.0f / 60.0f);
    EXPECT_EQ(world.screen().width, 720);
    EXPECT_EQ(world.screen().height, 640);
    ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + "/resized.png"));
    session->resize(540, 960);
    session->pump_events();

    auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
    ASSERT_TRUE(network);
    sdk::AdNetworkSettings settings = network->settings();
    settings.countdown = 0.5f;
    network->set_settings(settings);
    auto advert = network->create_interstitial("demo-unit");
    advert->load({});
    for (int i = 0; i < 60 && !advert->is_loaded(); ++i)
        session->frame(1.0f / 60.0f);
    ASSERT_TRUE(advert->is_loaded());
    advert->show();
    for (int i = 0; i < 5; ++i)
        session->frame(1.0f / 60.0f);
    ASSERT_TRUE(network->showing());
    ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + "/advert.png"));

    // The advert takes every press: the button under it does not click, and once its countdown
    // has run out its close button (top-right, 66 pixels square at 18 from the edges) closes it.
    click({270.0f, 960.0f - 240.0f});
    EXPECT_EQ(demo.clicks, 1);
    for (int i = 0; i < 40; ++i)
        session->frame(1.0f / 60.0f);
    ASSERT_TRUE(network->showing() && network->showing()->can_close());
    click({489.0f, 51.0f});
    EXPECT_FALSE(network->showing()) << "closed by its close button";
}

// The same frame of the demo scene drawn with and without the smoothing pass: the pass softens
// the steps along slanted outlines (the ball, the figure, the crates' sides) and leaves the rest
// of the picture, texts and panels among it, as it was drawn.
TEST(WindowChild, TheSmoothingPassSoftensSteppedEdgesOnly) {
    const char* dir = std::getenv(kChildDir);
    if (!dir) GTEST_SKIP() << "runs inside the window smoke test";
    const auto shoot = [&](bool smooth, const std::string& file) {
        World world;
        desktop_test::DemoScene demo;
        desktop_test::build_demo_scene(world, demo);
        desktop::WindowOptions options;
        options.smooth_edges = smooth;
        std::string error;
        auto session = desktop::Session::open(world, options, &error);
        ASSERT_TRUE(session) << error;
        demo.ball->transform().set_position({-0.5f, 1.8f, 2.0f});
        for (int i = 0; i < 10; ++i) {
            session->pump_events();
            session->frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + file));
    };
    shoot(false, "/edges_plain.png");
    shoot(true, "/edges_smooth.png");
    Picture plain, smooth;
    ASSERT_TRUE(desktop::read_png(std::string(dir) + "/edges_plain.png", plain));
    ASSERT_TRUE(desktop::read_png(std::string(dir) + "/edges_smooth.png", smooth));
    ASSERT_EQ(plain.rgba.size(), smooth.rgba.size());

    // How hard the picture steps from each pixel to its right and upper neighbours.
    const auto steps = [](const Picture& p) {
        double sum = 0.0;
        for (int y = 0; y + 1 < p.height; ++y)
            for (int x = 0; x + 1 < p.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const auto v = [&](int dx, int dy) {
                        return static_cast<double>(
                            p.rgba[(static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(p.width) +
                                    static_cast<std::size_t>(x + dx)) *
                                       4 +
                                   static_cast<std::size_t>(c)]);
                    };
                    sum +=
                        (v(1, 0) - v(0, 0)) * (v(1, 0) - v(0, 0)) + (v(0, 1) - v(0, 0)) * (v(0, 1) - v(0, 0));
                }
        return sum;
    };
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); i += 4)
        changed += plain.rgba[i] != smooth.rgba[i] || plain.rgba[i + 1] != smooth.rgba[i + 1] ||
                   plain.rgba[i + 2] != smooth.rgba[i + 2];
    const std::size_t pixels = plain.rgba.size() / 4;
    EXPECT_GT(changed, pixels / 500) << "the outlines were smoothed";
    EXPECT_LT(changed, pixels / 10) << "flat areas keep their pixels";
    // The start button and its caption are sprites with soft edges of their own: kept as drawn,
    // out to the button's rounded corners (where its faint shadow may move a level or two).
    int caption_changed = 0;
    for (float y = 200.0f; y < 280.0f; y += 1.0f)
        for (float x = 145.0f; x < 395.0f; x += 1.0f) {
            const Color a = at(plain, x, y), b = at(smooth, x, y);
            caption_changed +=
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.02f;
        }
    EXPECT_EQ(caption_changed, 0) << "the letters are not smoothed again";
    EXPECT_LT(steps(smooth), 0.9 * steps(plain)) << "the smoothed picture steps less from pixel to pixel";
}

// The browser's programs (GLSL ES 3.00 on an ES 3.0 context) draw the scene as the desktop's do.
TEST(WindowChild, AnESContextDrawsTheSceneAsTheDesktopOneDoes) {
    const char* dir = std::getenv(kChildDir);
    if (!dir) GTEST_SKIP() << "runs inside the window smoke test";
    const auto shoot = [&](bool gles, const std::string& file) {
        World world;
        desktop_test::DemoScene demo;
        desktop_test::build_demo_scene(world, demo);
        desktop::WindowOptions options;
        options.gles = gles;
        std::string error;
        auto session = desktop::Session::open(world, options, &error);
        ASSERT_TRUE(session) << error;
        EXPECT_EQ(desktop::gl_is_es(), gles);
        demo.ball->transform().set_position({-0.5f, 1.8f, 2.0f});
        for (int i = 0; i < 10; ++i) {
            session->pump_events();
            session->frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(desktop::write_screenshot(std::string(dir) + file));
    };
    shoot(false, "/context_gl.png");
    shoot(true, "/context_es.png");
    Picture gl, es;
    ASSERT_TRUE(desktop::read_png(std::string(dir) + "/context_gl.png", gl));
    ASSERT_TRUE(desktop::read_png(std::string(dir) + "/context_es.png", es));
    ASSERT_EQ(gl.rgba.size(), es.rgba.size());
    std::size_t apart = 0;
    for (std::size_t i = 0; i < gl.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(gl.rgba[i + c]) - int(es.rgba[i + c])) > 6) {
                ++apart;
                break;
            }
    EXPECT_LT(apart, gl.rgba.size() / 4 / 1000) << "pixels that differ by more than rounding";
    EXPECT_GT(distinct_colors(es), 200u) << "lit meshes, sky and text make many shades";
}

// A see-through panel over its own soft shadow, on a grey backdrop: where the shadow is at full
// strength the software-GL tuning draws the two as one layer, and that must look as the two
// layers do, drawn one over the other with the tuning off.
TEST(WindowChild, ASeeThroughPanelOverItsShadowLooksTheSameAllOver) {
    const char* dir = std::getenv(kChildDir);
    if (!dir) GTEST_SKIP() << "runs inside the window smoke test";
    World world;
    desktop_test::DemoScene demo;
    desktop_test::build_demo_scene(world, demo);
    Scene& scene = world.scene();
    SceneObject* canvas = scene.find("Canvas");
    ASSERT_TRUE(canvas);
    // Canvas units are half a pixel here: the backdrop is (280, 650) to (500, 800) in pixels, the
    // panel (310, 680) to (470, 770) with 15-pixel corners.
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f}, glass{0.1f, 0.3f, 0.9f, 0.5f};
    desktop_test::ui_box(scene, "Backdrop", *canvas, {0.0f, 0.0f}, {560.0f, 1300.0f}, {440.0f, 300.0f})
        .add_component<Image>()
        .color = grey;
    auto& panel =
        desktop_test::ui_box(scene, "Glass", *canvas, {0.0f, 0.0f}, {620.0f, 1360.0f}, {320.0f, 180.0f})
            .add_component<Image>();
    panel.color = glass;
    panel.corner_radius = 30.0f;
    panel.shadow = true;
    Picture shots[2];
    for (const bool software : {true, false}) {
        SCOPED_TRACE(software ? "software-GL tuning on" : "off");
        desktop::WindowOptions options;
        options.software_gl = software;
        std::string error;
        auto session = desktop::Session::open(world, options, &error);
        ASSERT_TRUE(session) << error;
        for (int i = 0; i < 5; ++i) {
            session->pump_events();
            session->frame(1.0f / 60.0f);
        }
        const std::string path = std::string(dir) + (software ? "/glass.png" : "/glass_plain.png");
        ASSERT_TRUE(desktop::write_screenshot(path));
        Picture& shot = shots[software ? 0 : 1];
        ASSERT_TRUE(desktop::read_png(path, shot));

        // The panel (alpha p) over the shadow (alpha s: the house style's share of the panel's
        // alpha) over grey.
        const float p = glass.a, s = ui_style().shadow_alpha * glass.a;
        const auto expected = [&](float own, float under) {
            return own * p + under * (1.0f - s) * (1.0f - p);
        };
        const Color backdrop = at(shot, 290.0f, 660.0f);
        EXPECT_NEAR(backdrop.r, grey.r, 0.02f);
        for (const Vec2 point : {Vec2{390.0f, 720.0f}, Vec2{325.0f, 720.0f}, Vec2{390.0f, 690.0f}}) {
            const Color c = at(shot, point.x, point.y);
            EXPECT_NEAR(c.r, expected(glass.r, backdrop.r), 0.012f) << point.x << ", " << point.y;
            EXPECT_NEAR(c.g, expected(glass.g, backdrop.g), 0.012f) << point.x << ", " << point.y;
            EXPECT_NEAR(c.b, expected(glass.b, backdrop.b), 0.012f) << point.x << ", " << point.y;
        }
    }
    // Over the whole panel and its shadow, the two ways differ by rounding at most.
    ASSERT_EQ(shots[0].rgba.size(), shots[1].rgba.size());
    int apart = 0;
    for (float y = 650.0f; y < 800.0f; y += 1.0f)
        for (float x = 280.0f; x < 500.0f; x += 1.0f) {
            const Color a = at(shots[0], x, y), b = at(shots[1], x, y);
            apart +=
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2.5f / 255.0f;
        }
    EXPECT_EQ(apart, 0);
}

TEST(WindowSmoke, SceneAndAdvertScreenshotsShowWhatWasDrawn) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int status =
        run_under_xvfb(std::string(kChildDir) + "='" + dir.string() + "'",
                       "'" + self_path() + "' --gtest_filter=WindowChild.*", dir / "child.log");
    ASSERT_EQ(status, 0) << read_text(dir / "child.log");

    Picture scene;
    ASSERT_TRUE(desktop::read_png((dir / "scene.png").string(), scene));
    EXPECT_EQ(scene.width, 540);
    EXPECT_EQ(scene.height, 960);
    EXPECT_GT(distinct_colors(scene), 200u) << "lit meshes, sky and text make many shades";
    expect_color(scene, (desktop_test::kPanelMin + desktop_test::kPanelMax) * 0.5f, desktop_test::kPanelColor,
                 "the red panel at the bottom-left");
    expect_color(scene, desktop_test::kPanelMax + Vec2{-3.0f, -3.0f}, desktop_test::kPanelColor,
                 "inside the panel's top-right corner");
    const Color outside = at(scene, desktop_test::kPanelMax.x + 4.0f, desktop_test::kPanelMax.y + 4.0f);
    EXPECT_LT(outside.r - outside.g, 0.5f) << "the panel ends where its box ends";
    // The start button (the screen's lower middle, 500 x 160 units from y = 400) is blue with
    // a white caption across its middle.
    expect_color(scene, {270.0f - 110.0f, 215.0f}, desktop_test::kButtonColor, "the button's left end");
    int light = 0;
    for (float x = 170.0f; x < 370.0f; x += 1.0f)
        light += at(scene, x, 240.0f).r > 0.8f ? 1 : 0;
    EXPECT_GT(light, 10) << "the caption's letters cross the button's middle";
    const Color grey = at(scene, desktop_test::kChecksMin.x + 8.0f, desktop_test::kChecksMin.y + 8.0f);
    EXPECT_NEAR(grey.r, 0.5f, 0.15f) << "fine checks drawn small read their smaller levels: grey";
    EXPECT_NEAR(grey.g, grey.r, 0.02f);
    expect_color(scene, desktop_test::kStampMin + Vec2{8.0f, 8.0f}, desktop_test::kStampColor,
                 "a picture that keeps no pixels is painted for the window");
    const Color sky = at(scene, 270.0f, 955.0f);
    EXPECT_GT(sky.b, sky.r) << "the sky is at the top";
    // The sky is drawn behind the meshes: the grass and the middle crate show through it.
    const Color grass = at(scene, 420.0f, 300.0f);
    EXPECT_GT(grass.g, grass.r + 0.2f) << "the grass in front of the camera";
    const Color crate = at(scene, 262.0f, 505.0f);
    EXPECT_GT(crate.r, crate.b + 0.3f) << "the middle crate";

    // 1080 x 1920 units on 720 x 640 pixels: a third of a pixel per unit, so the panel's box
    // (100, 100) + (300, 200) units lands on (33, 33) to (133, 100) pixels.
    Picture resized;
    ASSERT_TRUE(desktop::read_png((dir / "resized.png").string(), resized));
    EXPECT_EQ(resized.width, 720);
    EXPECT_EQ(resized.height, 640);
    expect_color(resized, {80.0f, 66.0f}, desktop_test::kPanelColor, "the panel scaled with the window");
    const Color beyond = at(resized, 150.0f, 66.0f);
    EXPECT_LT(beyond.r - beyond.g, 0.5f) << "and no larger";

    // The field's box: 600 x 120 units hung 300 units below the top, centred.
    Picture caret_on, caret_off;
    ASSERT_TRUE(desktop::read_png((dir / "caret_on.png").string(), caret_on));
    ASSERT_TRUE(desktop::read_png((dir / "caret_off.png").string(), caret_off));
    const auto dark_in_field = [](const Picture& p) {
        int dark = 0;
        for (float y = 812.0f; y < 868.0f; y += 1.0f)
            for (float x = 122.0f; x < 418.0f; x += 1.0f)
                dark += at(p, x, y).r < 0.3f ? 1 : 0;
        return dark;
    };
    EXPECT_GT(dark_in_field(caret_off), 40) << "the typed name is drawn in the field";
    EXPECT_GT(dark_in_field(caret_on), dark_in_field(caret_off) + 20) << "and the caret shows after it";

    Picture advert;
    ASSERT_TRUE(desktop::read_png((dir / "advert.png").string(), advert));
    expect_color(advert, {20.0f, 20.0f}, {0.08f, 0.09f, 0.12f, 1.0f}, "the advert covers the screen");
    expect_color(advert, {270.0f, 380.0f}, {0.96f, 0.77f, 0.19f, 1.0f}, "the advert's card");
    fs::remove_all(dir);
}
