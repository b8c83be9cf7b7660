// The tossball command line: the data folder, the seed, the script, and the loop that runs the game
// (headless at a fixed 60 frames per second, or in the desktop window).
//
// Sections: stop signals; the run's parts (frame limit, script, data folder, bot, monkey);
// headless; in the window; the log's routes; run_main.
#include "app/cli.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include <sys/resource.h>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/game_window.h"
#include "app/inspect_save.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/script.h"
#include "app/watchdog.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/quote.h"
#include "platform/core/random.h"
#include "platform/core/save_trouble.h"
#include "platform/world.h"
#ifdef TOSSBALL_HAVE_DESKTOP
#include "platform/desktop/desktop.h"
#endif

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// ---- stop signals ----

// SIGINT or SIGTERM, once one has arrived. The handler only notes it: the loop checks it between
// frames, so a save being written is finished and the game leaves as it would on Quit.
volatile std::sig_atomic_t g_signal = 0;

void on_signal(int number) {
    g_signal = number;
}

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The exit code after a stop signal (128 + its number, as shells report it), logged once.
int stopped_by_signal() {
    const int number = g_signal;
    engine::log::info(std::string("tossball: stopped by ") + (number == SIGTERM ? "SIGTERM" : "SIGINT"));
    return 128 + number;
}

// ---- the run's parts ----

// Frames the options allow, or -1 for "until the game quits".
long long frame_limit(const Options& o) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long long>(std::ceil(*o.seconds / kHeadlessFrame - 1e-6));
    return -1;
}

// The same limit as game time: a window's frames last what they last, so it stops at the frame
// that reaches this much game time, as many headless frames of 1/60 s would take.
[[maybe_unused]] double game_time_limit(const Options& o) { // the window's
    const long long frames = frame_limit(o);
    return frames < 0 ? -1.0 : static_cast<double>(frames) / 60.0;
}

// Runs the script's steps that are due before a frame. Empty while the game should go on;
// otherwise the exit code (0 when the script has ended, 1 when a step failed).
class ScriptPlayer {
public:
    ScriptPlayer(Script* script, engine::World& world, const engine::LogCapture& capture)
        : script_(script), ctx_{world, capture, [&world] { return make_dump(world); }, {}, {}} {
        ctx_.dump_key = [&world](const std::string& key) { return make_dump(world, key); };
    }

    std::optional<int> before_frame() {
        if (!script_) return std::nullopt;
        while (line_ < script_->lines.size()) {
            ScriptLine& l = script_->lines[line_];
            ctx_.location = l.location;
            const StepStatus s = l.step->tick(ctx_);
            if (s == StepStatus::failed) {
                engine::log::flush(); // the lines logged before the failure come out before it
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

// Before anything loads: a folder that cannot keep the progress is said once, here, and shown
// on screen; the game plays on all the same.
void open_data_folder() {
    const engine::FileResult ready = engine::data_folder::prepare();
    if (ready.ok) return;
    engine::log::error("Progress cannot be saved: " + ready.error);
    engine::save_trouble::report(ready.reason);
}

void add_bot(engine::World& world, const Options& options) {
    if (options.autoplay)
        world.add_subsystem<Autoplay>(options.autoplay_error, engine::random::current_seed());
    if (options.monkey) {
        world.add_subsystem<Watchdog>();
        world.add_subsystem<Monkey>(engine::random::current_seed());
    }
}

// The monkey's run in one line, for people and for scripts/soak; non-zero after a breach.
int monkey_report(engine::World& world, int code) {
    const Watchdog* dog = world.subsystem<Watchdog>();
    const Monkey* monkey = world.subsystem<Monkey>();
    if (!dog || !monkey) return code;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "monkey: seed %llu, %.0f s of game time, %d matches, %d taps, %d swipes, %d quits, %d breaches, "
        "peak memory %.1f MiB\n",
        static_cast<unsigned long long>(engine::random::current_seed()),
        monkey->counts().seconds_before + world.time().unscaled_time, dog->matches(), monkey->taps(),
        monkey->swipes(), monkey->counts().quits, dog->breaches(),
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return code == 0 && dog->breaches() > 0 ? 1 : code;
}

// The window's size as the player last left it, kept in the preferences for a start without --size.
constexpr const char* kWindowWidthKey = "Window_Width";
constexpr const char* kWindowHeightKey = "Window_Height";
constexpr int kSmallestSide = 64, kLargestSide = 8192;

void use_remembered_size(Options& options) {
    if (options.size_given || options.headless) return;
    engine::Preferences& prefs = engine::Preferences::instance();
    const auto w = prefs.get_int(kWindowWidthKey), h = prefs.get_int(kWindowHeightKey);
    const auto fits = [](std::optional<int> v) { return v && *v >= kSmallestSide && *v <= kLargestSide; };
    // A value out of range (an edited file) is ignored: the default size opens.
    if (!fits(w) || !fits(h)) return;
    options.width = *w;
    options.height = *h;
}

[[maybe_unused]] void remember_size(std::pair<int, int> size) { // the window's
    if (size.first < kSmallestSide || size.second < kSmallestSide || size.first > kLargestSide ||
        size.second > kLargestSide)
        return;
    engine::Preferences& prefs = engine::Preferences::instance();
    if (prefs.get_int(kWindowWidthKey) == size.first && prefs.get_int(kWindowHeightKey) == size.second)
        return;
    prefs.set_int(kWindowWidthKey, size.first);
    prefs.set_int(kWindowHeightKey, size.second);
}

// ---- headless ----

int run_headless(const Options& options, Script* script, const engine::LogCapture& capture,
                 Recording* recording) {
    const long long limit = frame_limit(options);
    if (!script && limit < 0)
        std::fprintf(stderr, "tossball: headless with no --frames, --seconds or --script: it runs until "
                             "interrupted (Ctrl+C or SIGTERM)\n");
    // The monkey's run goes on through a Quit, in a fresh start of the game.
    if (options.monkey && !script)
        return run_monkey_headless(
            options, recording, limit,
            []() -> std::optional<int> {
                return g_signal ? std::optional<int>(stopped_by_signal()) : std::nullopt;
            },
            monkey_report);
    engine::World world;
    if (!build_game(world, options)) return kBadDataExit;
    add_bot(world, options);
    if (recording) recording->attach(world);

    long long frames = 0;
    // With nothing to stop it, the loop keeps the pace of a real frame rate instead of spinning.
    const bool paced = !script && limit < 0;
    auto next = std::chrono::steady_clock::now();
    ScriptPlayer player(script, world, capture);
    for (;;) {
        if (auto code = player.before_frame()) return *code;
        if (limit >= 0 && frames >= limit) return monkey_report(world, 0);
        if (g_signal) return monkey_report(world, stopped_by_signal());
        if (world.quit_requested()) return monkey_report(world, 0);
        if (recording) recording->before_step(world, kHeadlessFrame);
        world.step(kHeadlessFrame);
        if (recording) recording->after_step(world);
        ++frames;
        // Once a second the log reaches its file and a pipe (`| tee`), without a flush per line.
        engine::log::flush_if_due();
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
}

#ifdef TOSSBALL_HAVE_DESKTOP
// ---- in the window ----

// Why no window opened, in one line, with a headless command that does something instead.
std::string no_window_hint(const std::string& why) {
    auto value = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && *v ? v : "";
    };
    const std::string x11 = value("DISPLAY"), wayland = value("WAYLAND_DISPLAY");
    std::string where;
    if (x11.empty() && wayland.empty()) {
        where = "neither DISPLAY nor WAYLAND_DISPLAY is set (no desktop session here)";
    } else {
        if (!wayland.empty()) where = "WAYLAND_DISPLAY=" + engine::quote_text(wayland, 40);
        if (!x11.empty())
            where += (where.empty() ? "DISPLAY=" : " and DISPLAY=") + engine::quote_text(x11, 40);
        where += " is set, but " + why;
        if (!x11.empty()) where += "; check that its X server runs and lets this user in (XAUTHORITY)";
    }
    return "tossball: cannot open a window: " + where +
           ". To run without one, try: tossball --headless --autoplay --seconds 60 --data-dir \"$(mktemp "
           "-d)\"";
}

int run_windowed(const Options& options, Script* script, const engine::LogCapture& capture,
                 Recording* recording) {
    // Kept until the game is over: the window's start does not meet the display again.
    const engine::desktop::DisplayHold display;
    if (!display.available()) {
        std::fprintf(stderr, "%s\n", no_window_hint(display.why()).c_str());
        return 2;
    }
    engine::desktop::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.screenshot_on_exit = options.screenshot_on_exit;
    // The remembered size or the default is fitted to the screen; an asked-for one is kept.
    window.fit_to_screen = !options.size_given;
    // Counted in game time below, as headless counts it; not in frames.
    window.max_frames = -1;
    const double time_limit = game_time_limit(options);
    window.max_fps = options.max_fps;

    engine::World world;
    GameWindow opened = open_game_window(world, options, window);
    if (opened.code == kBadDataExit) return kBadDataExit;
    if (!opened.session) {
        std::fprintf(stderr, "tossball: %s; use --headless to play without a window\n", opened.error.c_str());
        return 2;
    }
    if (g_signal) return stopped_by_signal(); // stopped while the level was built: no frame shown
    add_bot(world, options);
    // Unscripted, the monkey resizes the window and quits, and the run goes on after its Quit.
    if (Monkey* monkey = world.subsystem<Monkey>(); monkey && !script)
        monkey->play_in_window(
            [](int width, int height) { return engine::desktop::resize_window(width, height); });
    if (recording) recording->attach(world);
    set_screenshot_writer([](const std::string& path) { return engine::desktop::write_screenshot(path); });
    set_window_resizer([](int width, int height) { return engine::desktop::resize_window(width, height); });

    if (recording) {
        window.frame_time = [&](float dt) {
            recording->before_step(world, dt);
            return dt;
        };
        window.after_frame = [&] { recording->after_step(world); };
    }
    ScriptPlayer player(script, world, capture);
    std::optional<int> script_code;
    const int code = engine::desktop::run_window(*opened.session, world, window, [&](engine::World& w) {
        if (g_signal) return false;
        engine::log::flush_if_due();
        // 1e-6: a limit of whole frames is met by frames of 1/60 s summed in floats.
        if (time_limit >= 0.0 && w.time().unscaled_time >= time_limit - 1e-6) return false;
        script_code = player.before_frame();
        return !script_code.has_value();
    });
    char played[96];
    std::snprintf(played, sizeof played, "the window closes after %lld frames, %.2f s of game time",
                  static_cast<long long>(world.time().frame_count), world.time().unscaled_time);
    engine::log::info(played);
    // A player's window is remembered; a scripted run's (tests, automation) is not.
    if (!options.size_given && !script) remember_size(opened.session->windowed_size());
    opened.session.reset(); // the window closes here, as it did when run_window opened it
    set_screenshot_writer(nullptr);
    set_window_resizer(nullptr);
    if (g_signal) return stopped_by_signal();
    if (code != 0) return code;
    return monkey_report(world, script_code.value_or(0));
}
#endif

// ---- the log's routes ----

// The terminal: every line from info up headless (warnings and errors with --quiet), warnings and
// errors without their rich-text tags in the window, where the player's terminal is not the game's
// screen; --verbose adds every line down to debug to either.
void route_console(const Options& options) {
    // A replay is headless unless it was given --window.
    const bool headless = options.replay.empty() ? options.headless : !options.replay_window;
    engine::ConsoleFilter console;
    if (options.quiet || !headless) console.least = engine::LogLevel::warning;
    if (options.verbose) console.least = engine::LogLevel::debug;
    console.plain = !headless;
    engine::log::set_console_filter(console);
}

// Every line, debug included, to tossball.log in the data folder (the previous run's, or the
// earlier part of a run past the file's limit, kept as tossball.log.1), and the terminal as above.
std::shared_ptr<engine::FileLogSink> route_log(const Options& options) {
    route_console(options);

    std::string error;
    auto file = engine::FileLogSink::open_rotating(engine::data_folder::path() + "/tossball.log", &error);
    if (file)
        engine::log::add_sink(file);
    else
        std::fprintf(stderr, "tossball: no log file (%s); the log goes to the terminal only\n",
                     error.c_str());
    return file;
}

} // namespace

// ---- run_main ----

int run_main(int argc, char** argv) {
    Options options;
    if (auto code = parse_options(argc, argv, options)) return *code;
    if (!options.inspect_save.empty()) return inspect_save_main(options.inspect_save);
    // A replay runs its own loop, which a stop signal ends the ordinary way.
    if (!options.replay.empty()) {
        route_console(options);
        return run_replay(options);
    }
    catch_stop_signals();
    // Under a file size limit a write then fails and says so (a save, the log), instead of the
    // game dying.
    std::signal(SIGXFSZ, SIG_IGN);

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
    const auto log_file = route_log(options);

    // A script's capture holds the last lines (for a failure's message) and what its `expect log`
    // lines look for, however long the script runs.
    auto capture = std::make_shared<engine::LogCapture>(kScriptLogLines);
    for (const std::string& text : script.log_texts())
        capture->watch(text);
    if (active_script) engine::log::add_sink(capture);
    open_data_folder();
    use_remembered_size(options);

    // The header takes the data folder as the game is about to find it.
    std::unique_ptr<Recording> recording;
    if (!options.record.empty()) {
        recording = Recording::start(options.record, make_replay_header(options, seed));
        if (!recording) return 2;
    }

    int code = 0;
    if (g_signal) {
        code = stopped_by_signal();
    } else if (options.headless) {
        code = run_headless(options, active_script, *capture, recording.get());
    } else {
#ifdef TOSSBALL_HAVE_DESKTOP
        code = run_windowed(options, active_script, *capture, recording.get());
#else
        std::fprintf(
            stderr,
            "tossball: this build has no window (SDL2 was not found); run with --headless, for example "
            "tossball --headless --autoplay --seconds 60 --data-dir \"$(mktemp -d)\"\n");
        code = 2;
#endif
    }
    engine::log::remove_sink(capture);
    engine::log::flush();
    if (log_file) engine::log::remove_sink(log_file);
    return code;
}

} // namespace app
