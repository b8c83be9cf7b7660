// What recording a replay costs: the same bot-played stretch of a match, frame for frame, run bare
// and with a recording attached, in one program; the ratio is the figure to read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/replay.h"
#include "bench_support.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"

namespace {

constexpr int kWarmFrames = 600;   // start pressed, tutorial closed, the match under way
constexpr int kTimedFrames = 3000; // fifty seconds of the match, checksums included

double g_bare_us = 0.0;

// Microseconds per frame over the timed stretch of one fresh game.
double one_game(bool record) {
    bench::DataFolder data;
    engine::random::seed(7);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    std::unique_ptr<app::Recording> recording;
    const std::string file = data.path() + "/bench.rpl";
    if (record) recording = app::Recording::start(file, app::make_replay_header(options, 7));
    double us = 0.0;
    {
        engine::World world;
        app::build_game(world, options);
        world.add_subsystem<app::Autoplay>(3.0f, 7);
        if (recording) recording->attach(world);
        const auto frame = [&] {
            if (recording) recording->before_step(world, 1.0f / 60);
            world.step(1.0f / 60);
            if (recording) recording->after_step(world);
        };
        for (int i = 0; i < kWarmFrames; ++i)
            frame();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedFrames; ++i)
            frame();
        us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
             kTimedFrames;
        recording.reset();
    }
    std::remove(file.c_str());
    engine::data_folder::set("");
    return us;
}

void run(benchmark::State& state, bool record) {
    engine::log::set_console(false);
    double best = 1e30;
    for (auto _ : state) {
        const double us = one_game(record);
        best = std::min(best, us);
        state.SetIterationTime(us * kTimedFrames / 1e6);
    }
    engine::log::set_console(true);
    state.counters["us_per_frame_min"] = best;
    if (!record) g_bare_us = best;
    if (record && g_bare_us > 0.0) state.counters["vs_bare"] = best / g_bare_us;
}

void BM_MatchFrames_Bare(benchmark::State& state) {
    run(state, false);
}
void BM_MatchFrames_Recording(benchmark::State& state) {
    run(state, true);
}
// The state checksum a recording writes once a second of game time: its cost over 60 frames is
// what it adds to each.
void BM_StateChecksum(benchmark::State& state) {
    engine::log::set_console(false);
    bench::DataFolder data;
    engine::random::seed(7);
    {
        engine::World world;
        app::Options options;
        app::build_game(world, options);
        world.add_subsystem<app::Autoplay>(3.0f, 7);
        for (int i = 0; i < kWarmFrames; ++i)
            world.step(1.0f / 60);
        for (auto _ : state)
            benchmark::DoNotOptimize(app::state_hashes(app::make_dump(world)));
    }
    engine::data_folder::set("");
    engine::log::set_console(true);
}
BENCHMARK(BM_StateChecksum)->Unit(benchmark::kMicrosecond);

// Bare first: the recording's ratio is taken against it.
BENCHMARK(BM_MatchFrames_Bare)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrames_Recording)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
