// The tossball command line, parsed with CLI11.
#include "app/options.h"

#include <cstdio>
#include <regex>

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parse_options(int argc, char** argv, Options& out) {
    CLI::App cli{"Tossball: swipe up to throw, hit the target before your two rivals do."};
    cli.name("tossball");
    std::string size;
    long long frames = -1;
    double seconds = -1.0;
    std::uint64_t seed = 0;

    cli.add_flag("--headless", out.headless, "No window and no audio device; a fixed 60 frames per second");
    cli.add_option("--data-dir", out.data_dir, "Persistent data folder (saves, preferences, analytics)");
    auto* seed_opt = cli.add_option("--seed", seed, "Random seed (a fixed seed replays the same game)");
    cli.add_option("--script", out.script, "Run a scenario script, then exit (non-zero when an expect fails)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--autoplay", out.autoplay, "A bot throws for the human player whenever it may");
    cli.add_option("--autoplay-error", out.autoplay_error, "The bot's aiming error in degrees (default 3)")
        ->check(CLI::Range(0.0f, 90.0f));
    auto* frames_opt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    auto* seconds_opt =
        cli.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(CLI::PositiveNumber);
    frames_opt->excludes(seconds_opt);
    cli.add_option("--size", size, "Window or headless screen size in pixels, WxH (default 540x960)");
    cli.add_option("--inspect-save", out.inspect_save, "Print a save file as JSON and exit");
    cli.add_option("--screenshot-on-exit", out.screenshot_on_exit,
                   "Write a PNG of the window when the game exits");
    auto* record_opt = cli.add_option("--record", out.record,
                                      "Write a replay of the game played (input, frame times, saves)");
    auto* replay_opt =
        cli.add_option("--replay", out.replay, "Play a replay file back (headless unless --window)")
            ->check(CLI::ExistingFile);
    auto* verify_opt = cli.add_flag("--verify", out.verify,
                                    "With --replay: stop at the first frame whose state "
                                    "differs from the recording");
    auto* window_opt = cli.add_flag("--window", out.replay_window, "With --replay: play it in the window");
    verify_opt->needs(replay_opt);
    window_opt->needs(replay_opt);
    // A replay brings its own seed, screen, saves and way of playing.
    replay_opt->excludes(record_opt)
        ->excludes(seed_opt)
        ->excludes("--script")
        ->excludes("--autoplay")
        ->excludes("--size")
        ->excludes("--data-dir")
        ->excludes("--autoplay-error");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tossball: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }

    if (!size.empty()) {
        static const std::regex pattern(R"(^(\d{2,5})x(\d{2,5})$)");
        std::smatch m;
        if (!std::regex_match(size, m, pattern)) {
            std::fprintf(stderr, "tossball: --size: expected WxH in pixels (like 540x960), got \"%s\"\n",
                         size.c_str());
            return 2;
        }
        out.width = std::stoi(m[1]);
        out.height = std::stoi(m[2]);
        if (out.width < 64 || out.height < 64 || out.width > 8192 || out.height > 8192) {
            std::fprintf(stderr, "tossball: --size: %dx%d is outside 64x64 to 8192x8192\n", out.width,
                         out.height);
            return 2;
        }
    }
    if (*seed_opt) out.seed = seed;
    if (*frames_opt) out.frames = frames;
    if (*seconds_opt) out.seconds = seconds;
    return std::nullopt;
}

} // namespace app
