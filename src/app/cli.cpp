// The tossball command line: the data folder, the seed, the script, and the loop that runs the game
// (headless at a fixed 60 frames per second, or in the desktop window).
#include "app/cli.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/inspect_save.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/script.h"
#include "flow/GameManager.h"
#include "flow/Game_MainMenu_State.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"
#ifdef TOSSBALL_HAVE_DESKTOP
#include "platform/desktop/desktop.h"
#endif

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
volatile std::sig_atomic_t g_interrupted = 0;

void on_interrupt(int) {
    g_interrupted = 1;
}

// Frames the options allow, or -1 for "until the game quits".
long long frame_limit(const Options& o) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long long>(std::ceil(*o.seconds / kHeadlessFrame - 1e-6));
    return -1;
}

// Runs the script's steps that are due before a frame. Empty while the game should go on;
// otherwise the exit code (0 when the script has ended, 1 when a step failed).
class ScriptPlayer {
public:
    ScriptPlayer(Script* script, engine::World& world, const engine::LogCapture& capture)
        : script_(script), ctx_{world, capture, [&world] { return make_dump(world); }, {}, {}} {}

    std::optional<int> before_frame() {
        if (!script_) return std::nullopt;
        while (line_ < script_->lines.size()) {
            ScriptLine& l = script_->lines[line_];
            ctx_.location = l.location;
            const StepStatus s = l.step->tick(ctx_);
            if (s == StepStatus::failed) {
                std::fprintf(stderr, "%s: %s\n", ctx_.location.c_str(), ctx_.failure.c_str());
                return 1;
            }
            if (s == StepStatus::again) return std::nullopt;
            ++line_;
        }
        return 0;
    }

private:
    Script* script_;
    ScriptContext ctx_;
    size_t line_ = 0;
};

void add_bot(engine::World& world, const Options& options) {
    if (options.autoplay)
        world.add_subsystem<Autoplay>(options.autoplay_error, engine::random::current_seed());
}

int run_headless(const Options& options, Script* script, const engine::LogCapture& capture,
                 Recording* recording) {
    engine::World world;
    build_game(world, options);
    add_bot(world, options);
    if (recording) recording->attach(world);

    const long long limit = frame_limit(options);
    long long frames = 0;
    // With nothing to stop it, the loop keeps the pace of a real frame rate instead of spinning.
    const bool paced = !script && limit < 0;
    auto next = std::chrono::steady_clock::now();
    ScriptPlayer player(script, world, capture);
    for (;;) {
        if (auto code = player.before_frame()) return *code;
        if (limit >= 0 && frames >= limit) return 0;
        if (world.quit_requested() || g_interrupted) return 0;
        if (recording) recording->before_step(world, kHeadlessFrame);
        world.step(kHeadlessFrame);
        if (recording) recording->after_step(world);
        ++frames;
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
}

#ifdef TOSSBALL_HAVE_DESKTOP
int run_windowed(const Options& options, Script* script, const engine::LogCapture& capture,
                 Recording* recording) {
    std::string why;
    if (!engine::desktop::display_available(&why)) {
        std::fprintf(stderr, "tossball: cannot open a window (%s); run with --headless to play without one\n",
                     why.c_str());
        return 2;
    }
    engine::World world;
    engine::desktop::install_audio(world); // before the scene, so the ambient loop reaches the speakers
    build_game(world, options);
    add_bot(world, options);
    if (recording) recording->attach(world);
    set_screenshot_writer([](const std::string& path) { return engine::desktop::write_screenshot(path); });

    engine::desktop::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.screenshot_on_exit = options.screenshot_on_exit;
    window.max_frames = frame_limit(options);
    if (recording) {
        window.frame_time = [&](float dt) {
            recording->before_step(world, dt);
            return dt;
        };
        window.after_frame = [&] { recording->after_step(world); };
    }
    ScriptPlayer player(script, world, capture);
    std::optional<int> script_code;
    const int code = engine::desktop::run_window(world, window, [&](engine::World& w) {
        if (g_interrupted) return false;
        // Escape in the main menu is the phone's back button there: it leaves the game. (The window
        // keeps an Escape that closes a focused text field to itself.)
        if (w.input().key_pressed(engine::Key::escape) && GameManager::Current_State &&
            GameManager::Current_State == GameManager::MainMenu_Game_State) {
            engine::log::info("Escape in the main menu: leaving the game");
            return false;
        }
        script_code = player.before_frame();
        return !script_code.has_value();
    });
    set_screenshot_writer(nullptr);
    if (code != 0) return code;
    return script_code.value_or(0);
}
#endif

} // namespace

int run_main(int argc, char** argv) {
    Options options;
    if (auto code = parse_options(argc, argv, options)) return *code;
    if (!options.inspect_save.empty()) return inspect_save_main(options.inspect_save);
    if (!options.replay.empty()) return run_replay(options);

    if (!options.data_dir.empty()) engine::data_folder::set(options.data_dir);
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    engine::random::seed(seed);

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
    Script* active_script = options.script.empty() ? nullptr : &script;

    auto capture = std::make_shared<engine::LogCapture>();
    if (active_script) engine::log::add_sink(capture);
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);

    // The header takes the data folder as the game is about to find it.
    std::unique_ptr<Recording> recording;
    if (!options.record.empty()) {
        recording = Recording::start(options.record, make_replay_header(options, seed));
        if (!recording) return 2;
    }

    int code = 0;
    if (options.headless) {
        code = run_headless(options, active_script, *capture, recording.get());
    } else {
#ifdef TOSSBALL_HAVE_DESKTOP
        code = run_windowed(options, active_script, *capture, recording.get());
#else
        std::fprintf(stderr,
                     "tossball: this build has no window (SDL2 was not found); run with --headless\n");
        code = 2;
#endif
    }
    engine::log::remove_sink(capture);
    return code;
}

} // namespace app
