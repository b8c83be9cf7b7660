// The resident memory of a long headless game played by the bot: after the first level, then at
// even steps of game time, with the growth after the first level (the figure that must stay flat).
//
// Options: --seconds S of game time (default 50000), --samples N lines (default 10), --script to
// run the game as `tossball --script` does with an `await` every frame (the dump and the log
// capture of a scenario run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/script.h"
#include "bench_support.h"
#include "flow/GameManager.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"

namespace {

using bench::resident_mib;

} // namespace

int main(int argc, char** argv) {
    double seconds = 50000.0;
    int samples = 10;
    bool scripted = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--script"))
            scripted = true;
    }
    engine::log::set_console(false);
    bench::DataFolder data;
    engine::random::seed(3);

    engine::World world;
    app::Options options;
    options.headless = true;
    app::build_game(world, options);
    world.add_subsystem<app::Autoplay>(3.0f, 3);
    // What a scenario run keeps of the log: the script runner's bounded capture.
    std::shared_ptr<engine::LogCapture> capture;
    if (scripted) {
        capture = std::make_shared<engine::LogCapture>(app::kScriptLogLines);
        engine::log::add_sink(capture);
    }
    const auto t0 = std::chrono::steady_clock::now();
    auto frame = [&] {
        world.step(1.0f / 60);
        // A scenario's `await level 99`: one look at the game's state a frame.
        if (scripted) (void)app::make_dump(world);
    };
    while (GameManager::m_Level_Id < 1 && world.time().time < seconds)
        frame();
    const double base = resident_mib();
    std::printf("memory soak%s: after the first level (%.0f s of game time) %.1f MiB\n",
                scripted ? " with a script" : "", world.time().time, base);
    const double start = world.time().time;
    for (int s = 1; s <= samples; ++s) {
        const double until = start + (seconds - start) * s / samples;
        while (world.time().time < until)
            frame();
        std::printf(
            "  %9.0f s of game time (level %d): %6.1f MiB (%+.1f since the first level), %zu objects, "
            "%zu log lines kept, %.0f s wall\n",
            world.time().time, GameManager::m_Level_Id, resident_mib(), resident_mib() - base,
            world.scene().object_count(), capture ? capture->lines().size() : 0,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::fflush(stdout);
    }
    if (capture) engine::log::remove_sink(capture);
    engine::data_folder::set("");
    return 0;
}
