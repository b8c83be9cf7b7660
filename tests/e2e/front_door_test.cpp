// The tossball binary as a newcomer meets it: --help, refused options, where the log goes,
// stop signals, and what a failing click says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testsupport::quote;
using testsupport::run_tossball;

namespace {

// Runs the real binary as a child process and judges it by its exit code, its captured output and
// the files it leaves in the data folder. The FrontDoor fixture holds the temp directory and
// builds the common headless arguments, the data path and script files; each test adds its own
// options and searches the captured text for fixed phrases. Wherever two runs or several cases
// occur in one test they share that directory, so what an earlier run wrote is still there for the
// next. The display test leaves out the common arguments, because it needs the game to try to open
// a window.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture object for each test, so `dir` is not shared between tests.
// data() only names a folder inside it and does not create it, which lets a test check whether the
// binary did.
struct FrontDoor : ::testing::Test {
    testsupport::TempDir dir;
    std::string data() const { return dir.str() + "/data"; }
    std::string base() const { return "--headless --seed 1 --data-dir " + quote(data()); }
    std::string write_script(const std::string& text) const {
        const std::string path = dir.str() + "/s.txt";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the path is handed to the binary. A second call in the same test
        // would overwrite the first script.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(FrontDoor, HelpHasAUsageLineGroupsDefaultsAndExamples) {
    const auto r = run_tossball("--help");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // `at` carries the position of the last match, so each part must appear at or after the one
    // before it. This checks the order of the help text as well as its content.
    size_t at = 0;
    for (const char* part : {"Usage: tossball [OPTIONS]", "Play:", "--size WxH", "(default: 540x960",
                             "Automation:", "--autoplay-error DEGREES", "(default: 3)", "Data:",
                             "--data-dir DIR", "Diagnostics:", "--quiet", "--screenshot-on-exit FILE",
                             "Examples:", "tossball --headless --autoplay --seconds 60", "tossball.log"}) {
        const size_t found = r.out.find(part, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << r.out;
        // A missing part leaves `at` where it was, so the parts after it are still searched for
        // and one gap does not fail them all.
        if (found != std::string::npos) at = found;
    }
    for (const char* noise : {"Excludes", "FLOAT", "TEXT", "[0 - 90]"})
        EXPECT_EQ(r.out.find(noise), std::string::npos) << noise;
}

TEST_F(FrontDoor, BadOptionValuesAreRefusedInPlainWords) {
    // Each pair holds the extra arguments and the start of the expected message. Some messages
    // stop early on purpose, so only the quoted part is fixed: "--frames: must be at most" leaves
    // the limit itself open.
    const std::pair<const char*, const char*> cases[] = {
        {"--frames 0", "--frames: must be at least 1, got \"0\""},
        {"--frames 1.5", "--frames: expects a whole number, got \"1.5\""},
        {"--frames nan", "--frames: must be a finite number"},
        {"--frames 99999999999999999999", "--frames: must be at most"},
        {"--seconds nan", "--seconds: must be a finite number, got \"nan\""},
        {"--seconds -inf", "--seconds: must be a finite number"},
        {"--seconds 0", "--seconds: must be more than 0"},
        {"--autoplay-error nan", "--autoplay-error: must be a finite number"},
        {"--autoplay-error 91", "--autoplay-error: must be from 0 to 90, got \"91\""},
        {"--seed -1", "--seed: must be a whole number from 0 to 18446744073709551615"},
        {"--max-fps nan", "--max-fps: must be a finite number, got \"nan\""},
        {"--max-fps 5000", "--max-fps: must be from 0 to 1000, got \"5000\""},
        {"--data-dir ''", "--data-dir: must name a folder, got an empty text"},
        {"--script ''", "--script: must name a file"},
        {"--size 10x10",
         "--size: expects WIDTHxHEIGHT in pixels, each from 64 to 8192 (like 540x960), got \"10x10\""},
        {"--size 12by40",
         "--size: expects WIDTHxHEIGHT in pixels, each from 64 to 8192 (like 540x960), got \"12by40\""},
        {"--size 540x99999", "--size: expects WIDTHxHEIGHT in pixels, each from 64 to 8192"},
        {"--size -540x960", "--size: expects WIDTHxHEIGHT in pixels, each from 64 to 8192"},
        {"--frames 5 --seconds 2", "--frames excludes --seconds: give one of the two"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        // The case comes after base(), so the --seed and --data-dir cases give an option a second
        // time. The expected message is about that later value.
        const auto r = run_tossball(base() + " " + args);
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find(std::string("tossball: ") + message), std::string::npos) << r.out;
        // The cases share one data path, so a folder created by one case would make this check
        // fail for the later ones too.
        EXPECT_FALSE(std::filesystem::exists(data())) << "nothing is written before the options are good";
    }
}

TEST_F(FrontDoor, HeadlessPrintsTheWholeLogVerbatimAndQuietOnlyWarnings) {
    // The three spaces and the color tags are part of the expected text: the line must be printed
    // without being trimmed or having its markup removed.
    const std::string menu_line = "we are in the   <color=green>MAIN MENU STATE</color>";
    const auto full = run_tossball(base() + " --frames 30");
    ASSERT_EQ(full.exit_code, 0) << full.out;
    EXPECT_NE(full.out.find(menu_line), std::string::npos) << full.out;

    // Seed, frame count and data folder are the same as in the first run, so the two log files can
    // be compared line by line below.
    const auto quiet = run_tossball(base() + " --frames 30 --quiet");
    ASSERT_EQ(quiet.exit_code, 0) << quiet.out;
    EXPECT_EQ(quiet.out.find("MAIN MENU STATE"), std::string::npos) << quiet.out;

    // Both runs wrote the full log to the data folder; the first one is kept as .1.
    const std::string log = read_all(data() + "/tossball.log");
    EXPECT_NE(log.find("[info] " + menu_line), std::string::npos) << log;
    // The same lines, each with its own time stamp ("2027-01-05 14:03:07.250 ").
    const auto unstamped = [](const std::string& text) {
        std::istringstream in(text);
        std::string out;
        // The stamp with its trailing space is 10 + 1 + 12 + 1 = 24 characters, so "2027-01-05
        // 14:03:07.250 [info] x" becomes "[info] x". Lines of 24 characters or fewer are kept
        // whole.
        for (std::string line; std::getline(in, line);)
            out += (line.size() > 24 ? line.substr(24) : line) + "\n";
        return out;
    };
    // read_all gives an empty string for a file it cannot open, so a missing .1 file shows up here
    // as a mismatch with the log checked above.
    EXPECT_EQ(unstamped(read_all(data() + "/tossball.log.1")), unstamped(log));
}

TEST_F(FrontDoor, WithoutALimitItSaysSoAndAStopSignalEndsItCleanly) {
    // The codes follow the shell's rule of 128 plus the signal number: 128 + 15 = 143 for TERM and
    // 128 + 2 = 130 for INT.
    for (const auto& [signal, code] : {std::pair{"TERM", 143}, std::pair{"INT", 130}}) {
        SCOPED_TRACE(signal);
        // The game stops where it is, even in the middle of building the level.
        for (const char* after : {"0.5", "2"}) {
            // --preserve-status makes `timeout` return the game's own status; without it a run
            // that timed out would give 124. No frame or time limit is passed, so the signal is
            // what ends the run.
            const std::string cmd = std::string("timeout --preserve-status -s ") + signal + " " + after +
                                    " " + TOSSBALL_BINARY + " " + base() + " 2>&1";
            const auto r = testsupport::run_command(cmd);
            // This holds even when the signal comes before the game has started, since `timeout`
            // also reports a process killed by a signal as 128 plus its number.
            EXPECT_EQ(r.exit_code, code) << r.out;
            // On a busy machine the early signal may come before the game has started at all;
            // once it has, the stop is always said.
            const bool started = r.out.find("runs until interrupted") != std::string::npos;
            // Only the "0.5" delay begins with '0', so a run given 2 seconds must have started.
            EXPECT_TRUE(started || after[0] == '0') << r.out;
            if (started) {
                EXPECT_NE(r.out.find(std::string("tossball: stopped by SIG") + signal), std::string::npos)
                    << r.out;
            }
        }
    }
}

TEST_F(FrontDoor, AFailingClickNamesTheControlsThatCanBeClickedNow) {
    // The click is the third line of the script, hence "s.txt:3" in the expected message.
    const auto r =
        run_tossball(base() + " --script " +
                     quote(write_script("await state Game_MainMenu_State 5\nwait 1\nclick Start\n")));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(
        r.out.find("s.txt:3: no UI control is named or tagged \"Start\"; controls that can be clicked now: "
                   "\"Button_Consent_Yes\", \"Button_Consent_No\""),
        std::string::npos)
        << r.out;
}

TEST_F(FrontDoor, ExpectLogFindsAnEarlyLineAfterThousandsOfOthers) {
    // A bot-played level logs thousands of lines; the capture keeps what the script looks for.
    const auto r = run_tossball(base() + " --autoplay --quiet --script " +
                                quote(write_script("await level 1 600\nexpect log Analytics initialised\n"
                                                   "expect log no such line at all\n")));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("s.txt:3: expected a log line containing \"no such line at all\"; found none ("),
              std::string::npos)
        << r.out;
}

} // namespace

namespace {

TEST_F(FrontDoor, WithoutADisplayOneLineSaysWhyAndWhatToRunInstead) {
    const std::pair<const char*, const char*> cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"env -u WAYLAND_DISPLAY DISPLAY=:4077", "DISPLAY=\":4077\" is set, but no display answered"},
    };
    for (const auto& [env, why] : cases) {
        SCOPED_TRACE(env);
        // What the display libraries keep after a failed connection is theirs, not the game's.
        const auto r =
            testsupport::run_command(std::string(env) + " SDL_VIDEODRIVER= ASAN_OPTIONS=detect_leaks=0 " +
                                     TOSSBALL_BINARY + " --data-dir " + quote(data()) + " 2>&1");
        EXPECT_EQ(r.exit_code, 2) << r.out;
        // A build without a window cannot give the messages below, so the whole test is skipped
        // from its first case. The exit code is checked before that and must be 2 either way.
        if (r.out.find("this build has no window") != std::string::npos)
            GTEST_SKIP() << "built without a window";
        EXPECT_NE(r.out.find(std::string("tossball: cannot open a window: ") + why), std::string::npos)
            << r.out;
        EXPECT_NE(
            r.out.find("try: tossball --headless --autoplay --seconds 60 --data-dir \"$(mktemp -d)\"\n"),
            std::string::npos)
            << r.out;
        // stderr is merged into the output, so exactly one newline means that the reason and the
        // suggested command share a single line and nothing else was printed.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

} // namespace
