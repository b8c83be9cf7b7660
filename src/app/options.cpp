// The tossball command line, parsed with CLI11. Every option is one entry below: its group
// (help_group::...), a value name, a one-line description and, where it has one, its default.
#include "app/options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/help_text.h"
#include "app/option_checks.h"

namespace app {

namespace {
// A year of game time bounds every run limit: past that a number is a typo, not a plan.
constexpr double kYearSeconds = 365.0 * 24 * 3600;
// The cast comes before the multiplication, so the product is worked out in whole numbers:
// 31,536,000 s times 60 is 1,892,160,000 frames, the largest value --frames accepts.
constexpr long long kYearFrames = static_cast<long long>(kYearSeconds) * 60;
} // namespace

// Works in four steps: declare the options, parse, check what spans several options, then copy.
// Most options are bound straight to `out`, so CLI11 writes them while it parses; an option that
// isn't given leaves its field alone, which is why `out` should arrive with its defaults. After a
// returned exit code `out` may be half filled and is not to be used. --size, --frames, --seconds
// and --seed go to locals first, because `out` must also tell whether they were given.
std::optional<int> parse_options(int argc, char** argv, Options& out) {
    CLI::App cli{"Tossball: swipe up to throw, hit the target before your two rivals do."};
    cli.name("tossball");
    use_help_page(cli);
    std::string size;
    // The -1 here and below is only a filler: it never reaches `out`, since the copy at the end
    // asks whether the option was given, not what its value is.
    long long frames = -1;
    double seconds = -1.0;
    std::uint64_t seed = 0;
    using namespace help_group;

    // ---- play ----
    cli.add_option("--size", size,
                   "Window or headless screen size in pixels, each side 64 to 8192; a window given a size "
                   "opens at exactly that size and does not remember it")
        ->group(play)
        ->type_name("WxH")
        ->default_str("540x960; a window opens at its last size, fitted to the screen");
    // The pointer is kept for two later uses: --replay excludes this option, and the copy at the
    // end asks it whether a seed was given.
    auto* seed_opt = cli.add_option("--seed", seed, "Random seed; the same seed replays the same game")
                         ->group(play)
                         ->type_name("N")
                         ->check(checks::seed())
                         ->default_str("a new one each run");

    // ---- automation ----
    cli.add_flag("--headless", out.headless, "No window and no audio device; a fixed 60 frames a second")
        ->group(automation);
    cli.add_option("--script", out.script, "Run a scenario script, then exit (1 when an expect fails)")
        ->group(automation)
        ->type_name("FILE")
        ->check(checks::existing_file());
    cli.add_flag("--autoplay", out.autoplay, "A bot throws for the human player whenever it may")
        ->group(automation);
    // default_str only sets what the help page shows. The value used without the option is the
    // initializer in Options (3.0f), so the two have to be changed together; the same goes for
    // --size and --max-fps.
    cli.add_option("--autoplay-error", out.autoplay_error, "The bot's aiming error in degrees, 0 to 90")
        ->group(automation)
        ->type_name("DEGREES")
        ->check(checks::number(0.0, 90.0))
        ->default_str("3");
    // excludes() with a name looks the option up at once and throws when it isn't declared yet, so
    // --autoplay and --script must stay above this entry. CLI11 applies an exclusion both ways, so
    // one side is enough.
    cli.add_flag("--monkey", out.monkey,
                 "Random fingers on the game, watched for broken rules (exit 1 on a breach)")
        ->group(automation)
        ->excludes("--autoplay")
        ->excludes("--script");
    auto* frames_opt =
        cli.add_option(
               "--frames", frames,
               "Stop after N frames of 1/60 s of game time (a window counts the same time), at least 1")
            ->group(automation)
            ->type_name("N")
            ->check(checks::whole_number(1, kYearFrames))
            ->default_str("no limit");
    // The final `true` leaves the lower bound out: 0 is refused, 0.5 passes, and so does 31536000,
    // the upper bound itself.
    auto* seconds_opt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time, more than 0")
                            ->group(automation)
                            ->type_name("S")
                            ->default_str("no limit")
                            ->check(checks::number(0.0, kYearSeconds, true));
    // Both set the same limit in different units: 600 frames are 10 s. Given together they could
    // contradict each other, so the parse fails.
    frames_opt->excludes(seconds_opt);

    // ---- data ----
    cli.add_option("--data-dir", out.data_dir, "The data folder: saves, preferences, analytics, tossball.log")
        ->group(data)
        ->type_name("DIR")
        ->check(checks::not_empty("a folder"));
    // Only an empty name is refused here, so the name of a missing file still parses, unlike with
    // --script and --replay.
    cli.add_option("--inspect-save", out.inspect_save, "Print a save file as JSON and exit")
        ->group(data)
        ->type_name("FILE")
        ->check(checks::not_empty("a save file"));

    // ---- diagnostics ----
    auto* quiet_opt = cli.add_flag("--quiet", out.quiet,
                                   "The terminal shows warnings and errors only (the log file keeps all)")
                          ->group(diagnostics);
    cli.add_flag("--verbose", out.verbose,
                 "The terminal shows the debug lines too (per-frame detail; tossball.log always has them)")
        ->group(diagnostics)
        ->excludes(quiet_opt);
    cli.add_option("--screenshot-on-exit", out.screenshot_on_exit,
                   "Write a PNG of the window when the game exits (a window only, not --headless)")
        ->group(diagnostics)
        ->type_name("FILE")
        ->check(checks::not_empty("a file"));

    // ---- replays (automation) ----
    auto* record_opt = cli.add_option("--record", out.record,
                                      "Write a replay of the game played (input, frame times, saves)")
                           ->group(automation)
                           ->type_name("FILE")
                           ->check(checks::not_empty("a file"));
    auto* replay_opt =
        cli.add_option("--replay", out.replay, "Play a replay file back (headless unless --window)")
            ->group(automation)
            ->type_name("FILE")
            ->check(checks::existing_file());
    auto* verify_opt =
        cli.add_flag("--verify", out.verify,
                     "With --replay: stop at the first frame whose state differs from the recording")
            ->group(automation);
    auto* window_opt = cli.add_flag("--window", out.replay_window, "With --replay: play it in the window")
                           ->group(automation);
    // Without --replay these two flags would have nothing to act on; needs() turns that into a
    // parse error, and so into exit code 2.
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
    cli.add_option("--max-fps", out.max_fps,
                   "Window frames per second at most; 0 lifts the cap (for measuring)")
        ->group(diagnostics)
        ->type_name("N")
        ->check(checks::whole_number(0, 1000))
        ->default_str("60");
    // A replay of a monkey run starts the monkey again from its header; it takes no second one.
    cli.get_option("--monkey")->excludes(replay_opt);

    cli.set_help_flag("-h,--help", "Print this page and exit")->group(diagnostics);
    cli.set_version_flag("--version", version_line(), "Print the version and the commit, and exit")
        ->group(diagnostics);

    // The order of the handlers matters: the first three types all derive from ParseError, so with
    // that one first, --help would be reported as an error and return 2 instead of 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help and version go to stdout, as the output that was asked for; error messages go to
        // stderr. Passing the text through "%s" keeps a percent sign in it from being read as a
        // format.
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", version_line().c_str());
        return 0;
    } catch (const CLI::ExcludesError& e) {
        // The text from CLI11 names both options of the clash, which is what "the two" refers to.
        std::fprintf(stderr, "tossball: %s: give one of the two\nRun with --help for the options.\n",
                     e.what());
        return 2;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tossball: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }

    // A run without a window draws nothing: a picture asked of it would quietly never be written.
    if (!out.screenshot_on_exit.empty() && (out.headless || (!out.replay.empty() && !out.replay_window))) {
        std::fprintf(stderr,
                     "tossball: --screenshot-on-exit needs a window (%s draws none)\nRun with --help for the "
                     "options.\n",
                     out.headless ? "--headless" : "a replay without --window");
        return 2;
    }
    if (!size.empty()) {
        // Parsed here rather than in a check() on the option, so the message is printed in full by
        // this function. For example, 800x600 gives width 800 and height 600, while 32x600 ends
        // with code 2 because 32 is below kMinSide.
        const auto parsed = checks::parse_size(size);
        if (!parsed) {
            std::fprintf(stderr, "tossball: %s\nRun with --help for the options.\n",
                         checks::size_problem(size).c_str());
            return 2;
        }
        out.width = parsed->width;
        out.height = parsed->height;
        // Tells a requested 540x960 from the same numbers left as defaults, which a window may
        // replace with its last size.
        out.size_given = true;
    }
    // An Option converts to true when it appeared on the command line. So --seed 0 stores a seed
    // of 0, while no --seed leaves the optional empty; testing the value could not tell these
    // apart.
    if (*seed_opt) out.seed = seed;
    if (*frames_opt) out.frames = frames;
    if (*seconds_opt) out.seconds = seconds;
    // Nothing means the program goes on. Returning 0 here would instead end it at once, as after
    // --help.
    return std::nullopt;
}

} // namespace app
