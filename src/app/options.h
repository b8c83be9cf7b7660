// The options of the tossball command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string data_dir;
    std::optional<std::uint64_t> seed;
    std::string script;
    std::optional<long long> frames;
    std::optional<double> seconds;
    int width = 540;
    int height = 960;
    bool size_given = false; // --size: exactly that size; without it the window opens at the last one
    bool autoplay = false;
    float autoplay_error = 3.0f;
    bool monkey = false;
    std::string inspect_save;
    std::string screenshot_on_exit;
    std::string record;         // --record FILE: write a replay of this game
    std::string replay;         // --replay FILE: play a replay back
    bool verify = false;        // --verify: compare the replay's state checksums as it plays
    bool replay_window = false; // --window: play the replay in the window instead of headless
    bool quiet = false;         // the terminal shows warnings and errors only
    bool verbose = false;       // the terminal and the log file add the debug lines
    int max_fps = 60; // window frames per second at most; 0 lifts the cap (and the wait for the screen)
};

// Parses argv into `out`. Returns an exit code when the program should stop at once
// (0 after --help, 2 after a bad option, with the message printed), nothing otherwise.
std::optional<int> parse_options(int argc, char** argv, Options& out);

} // namespace app
