// The cost of one headless frame of the real game (the whole scene built from assets/), in the
// main menu and in a match played by the bot, with the process's resident memory alongside.
#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "bench_support.h"
#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"

namespace {

using bench::resident_mib;

void run(benchmark::State& state, bool play) {
    engine::log::set_console(false);
    bench::DataFolder data;
    engine::random::seed(7);
    {
        engine::World world;
        app::Options options;
        options.headless = true;
        app::build_game(world, options);
        if (play) world.add_subsystem<app::Autoplay>(3.0f, 7);
        // Into the state to be measured: a match needs the start pressed and the tutorial closed.
        for (int i = 0; i < (play ? 600 : 60); ++i)
            world.step(1.0f / 60);
        for (auto _ : state)
            world.step(1.0f / 60);
        state.counters["resident_MiB"] = resident_mib();
        state.counters["objects"] = static_cast<double>(world.scene().object_count());
    }
    engine::data_folder::set("");
    engine::log::set_console(true);
}

void BM_GameFrame_MainMenu(benchmark::State& state) {
    run(state, false);
}
void BM_GameFrame_Match(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_GameFrame_MainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame_Match)->Unit(benchmark::kMicrosecond);

} // namespace
