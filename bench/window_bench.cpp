// Frame time of the desktop window at 540 x 960, split into the game's update, drawing and presenting.
//
// Needs a display; on a machine without one it skips. The figures in the notes come from Xvfb with
// Mesa's software renderer:
//   xvfb-run -a -s '-screen 0 1280x1024x24' env LIBGL_ALWAYS_SOFTWARE=1
//   build/release/bench/bench_window_bench
// BM_WindowFrame/S/N: S = 0 plays the game's own scene (the main menu, then a match started by
// its start control), S = 1 the small scene of the window tests; N samples per pixel.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/desktop/desktop_scene.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "platform/desktop/desktop.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_commands.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_WindowFrame(benchmark::State& state) {
    std::string why;
    if (!desktop::display_available(&why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    World world;
    desktop_test::DemoScene demo;
    const bool game = state.range(0) == 0;
    if (game) {
        app::Options options;
        app::build_game(world, options);
    } else {
        desktop_test::build_demo_scene(world, demo);
    }
    desktop::WindowOptions options;
    options.vsync = false; // the figures are the work of a frame, not the wait for the screen
    options.samples = static_cast<int>(state.range(1));
    auto session = desktop::Session::open(world, options, &why);
    if (!session) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Past the scene's first frames (uploads, glyphs), and into play when the game has a start control.
    for (int i = 0; i < 30; ++i) {
        session->pump_events();
        session->frame(kFrame);
    }
    if (game) click_by_name(world, "ButtonStart");
    for (int i = 0; i < 60; ++i) {
        session->pump_events();
        session->frame(kFrame);
    }

    double update = 0.0, draw = 0.0, present = 0.0;
    for (auto _ : state) {
        session->pump_events();
        session->frame(kFrame);
        const desktop::FrameTimes t = session->last_times();
        update += t.update_ms;
        draw += t.draw_ms;
        present += t.present_ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = update / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["present_ms"] = present / n;
    state.SetLabel(std::string(game ? "game scene" : "demo scene") + ", " + std::to_string(options.samples) +
                   " samples");
}
BENCHMARK(BM_WindowFrame)
    ->Args({0, 4})
    ->Args({0, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
