// The tossball command line: the data folder, the seed, the script, and the loop that runs the game.
#include "app/cli.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/inspect_save.h"
#include "app/options.h"
#include "app/script.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
volatile std::sig_atomic_t g_interrupted = 0;

void on_interrupt(int) { g_interrupted = 1; }

// Frames the options allow, or -1 for "until the game quits".
long long frame_limit(const Options& o) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long long>(std::ceil(*o.seconds / kHeadlessFrame - 1e-6));
    return -1;
}

int run_headless(const Options& options, Script* script, engine::LogCapture* capture) {
    engine::World world;
    build_game(world, options);
    if (options.autoplay) world.add_subsystem<Autoplay>(options.autoplay_error, engine::random::current_seed());

    const long long limit = frame_limit(options);
    long long frames = 0;
    // With nothing to stop it, the loop keeps the pace of a real frame rate instead of spinning.
    const bool paced = !script && limit < 0;
    auto next = std::chrono::steady_clock::now();

    ScriptContext ctx{world, *capture, [&world] { return make_dump(world); }, {}, {}};
    size_t line = 0;
    for (;;) {
        if (script) {
            while (line < script->lines.size()) {
                ScriptLine& l = script->lines[line];
                ctx.location = l.location;
                const StepStatus s = l.step->tick(ctx);
                if (s == StepStatus::failed) {
                    std::fprintf(stderr, "%s: %s\n", ctx.location.c_str(), ctx.failure.c_str());
                    return 1;
                }
                if (s == StepStatus::again) break;
                ++line;
            }
            if (line >= script->lines.size()) return 0;
        }
        if (limit >= 0 && frames >= limit) return 0;
        if (world.quit_requested() || g_interrupted) return 0;
        world.step(kHeadlessFrame);
        ++frames;
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
}

} // namespace

int run_main(int argc, char** argv) {
    Options options;
    if (auto code = parse_options(argc, argv, options)) return *code;
    if (!options.inspect_save.empty()) return inspect_save_main(options.inspect_save);

    if (!options.data_dir.empty()) engine::data_folder::set(options.data_dir);
    engine::random::seed(options.seed ? *options.seed : std::random_device{}());

    // The whole script is read before the game starts, so a typo costs nothing.
    ScriptCommands commands;
    Script script;
    if (!options.script.empty()) {
        try {
            script = parse_script_file(options.script, commands);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }

    auto capture = std::make_shared<engine::LogCapture>();
    if (!options.script.empty()) engine::log::add_sink(capture);
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);

    if (!options.headless) {
        // FIXME(window): the desktop window arrives with its own backend; until then, play headless.
        engine::log::info("this build has no window yet; running headless (use --headless to silence this)");
    }
    const int code = run_headless(options, options.script.empty() ? nullptr : &script, capture.get());
    engine::log::remove_sink(capture);
    return code;
}

} // namespace app
