// The real window under Xvfb with Mesa's software GL: frames drawn, screenshots written and looked at.
//
// The parent test re-runs this executable under xvfb-run with only the child test selected; the
// child opens the window on the virtual display, plays a small scene and writes screenshots,
// which the parent then checks. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "desktop_scene.h"
#include "platform/core/picture.h"
#include "platform/desktop/desktop.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/ad_network_ticker.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr const char* kChildDir = "TOSSBALL_WINDOW_CHILD_DIR";

bool have_xvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

std::string self_path() {
    return fs::read_symlink("/proc/self/exe").string();
}

// Runs `command` under a fresh virtual display with software GL; returns its exit status.
int run_under_xvfb(const std::string& env, const std::string& command, const fs::path& log) {
    // Mesa's GL driver is loaded by GLX and unloaded when the display closes, so what it keeps
    // for the process would be reported from a vanished library that no suppression can name;
    // loading it up front keeps it mapped, and lsan.supp names it. The dummy audio driver puts
    // the mixer backend to work without a sound card.
    std::string preload;
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                               "/usr/lib/dri/swrast_dri.so"})
        if (preload.empty() && fs::exists(driver)) preload = std::string(" LD_PRELOAD=") + driver;
    const std::string line =
        "env " + env + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy" + preload +
        " ASAN_OPTIONS=verify_asan_link_order=0 LSAN_OPTIONS=suppressions=" + std::string(TOSSBALL_TEST_DIR) +
        "/desktop/lsan.supp xvfb-run -a -s '-screen 0 1280x1024x24' " + command + " > '" + log.string() +
        "' 2>&1";
    return std::system(line.c_str());
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels of a picture read from a screenshot, addressed with the origin at the bottom-left like
// the game's screen points.
Color at(const Picture& p, float x, float y) {
    return p.pixel(static_cast<int>(x), p.height - 1 - static_cast<int>(y));
}

void expect_color(const Picture& p, Vec2 point, Color want, const char* what) {
    const Color got = at(p, point.x, point.y);
    EXPECT_NEAR(got.r, want.r, 0.05f) << what;
    EXPECT_NEAR(got.g, want.g, 0.05f) << what;
    EXPECT_NEAR(got.b, want.b, 0.05f) << what;
}

std::size_t distinct_colors(const Picture& p) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 7)
        seen.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    return seen.size();
}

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

    auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
    ASSERT_TRUE(network);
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
    network->close();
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
    const Color sky = at(scene, 270.0f, 955.0f);
    EXPECT_GT(sky.b, sky.r) << "the sky is at the top";

    Picture advert;
    ASSERT_TRUE(desktop::read_png((dir / "advert.png").string(), advert));
    expect_color(advert, {20.0f, 20.0f}, {0.08f, 0.09f, 0.12f, 1.0f}, "the advert covers the screen");
    expect_color(advert, {270.0f, 380.0f}, {0.96f, 0.77f, 0.19f, 1.0f}, "the advert's card");
    fs::remove_all(dir);
}
