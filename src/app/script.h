// Scenario scripts: one command a line, parsed whole before the game starts, then run between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
class LogCapture;
} // namespace engine

namespace app {

// The last lines a scenario script's log capture keeps besides what its `expect log` lines watch.
inline constexpr std::size_t kScriptLogLines = 256;

// A script that cannot be run; the message reads "FILE:LINE: what is wrong".
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a step sees while it runs.
struct ScriptContext {
    engine::World& world;
    const engine::LogCapture& log;
    std::function<nlohmann::json()> dump;
    std::string location; // FILE:LINE of the step being run
    std::string failure;  // set by a step that fails
    // The dump holding at least the given top-level key; empty: `dump` is used.
    std::function<nlohmann::json(const std::string& key)> dump_key = {};
};

enum class StepStatus { done, again, failed };

// One command of a script. tick runs before a frame; `again` asks for one more frame first.
class ScriptStep {
public:
    virtual ~ScriptStep() = default;
    virtual StepStatus tick(ScriptContext& ctx) = 0;
    // The texts this step looks for in the log (`expect log`), so the capture keeps track of them.
    virtual void add_log_texts(std::vector<std::string>&) const {}
};

// The words of a line, and the text after the first n words (for commands whose last
// argument is free text, like `expect log TEXT`: kept as written, spaces included).
struct CommandLine {
    std::string text;
    std::vector<std::string> words;
    std::string rest(size_t n) const;
};

// Thrown by a factory for a bad argument; the runner adds FILE:LINE.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using StepFactory = std::function<std::unique_ptr<ScriptStep>(const CommandLine&)>;

class ScriptCommands {
public:
    // The built-in commands: wait, frames, dump, expect, await, touch, swipe.
    ScriptCommands();
    void add(std::string name, StepFactory factory);
    bool has(const std::string& name) const { return factories_.count(name) != 0; }
    std::unique_ptr<ScriptStep> make(const CommandLine& line) const;

private:
    std::map<std::string, StepFactory> factories_;
};

struct ScriptLine {
    std::string location;
    std::unique_ptr<ScriptStep> step;
};

struct Script {
    std::vector<ScriptLine> lines;
    std::vector<std::string> log_texts() const;
};

// What a script may hold: a longer line or a bigger file is refused before the game starts, and
// `wait`, `frames` and `await` ask for at most a day of game time.
constexpr size_t kMaxScriptLine = 4096;
constexpr std::uintmax_t kMaxScriptFile = 1u << 20;
constexpr double kMaxScriptSeconds = 24.0 * 3600.0;
constexpr long long kMaxScriptFrames = 24LL * 3600 * 60;

Script parse_script_text(const std::string& file_name, const std::string& text,
                         const ScriptCommands& commands);
Script parse_script_file(const std::string& path, const ScriptCommands& commands);

// Where `screenshot FILE` writes the window's picture; none (headless) makes the command log a
// line and go on, so one script serves both ways of running.
void set_screenshot_writer(std::function<bool(const std::string& path)> writer);
// What `resize W H` asks of the window; none (headless) makes it set the screen's size itself.
void set_window_resizer(std::function<bool(int width, int height)> resizer);

// What an "ad fail-load FORMAT N" or "ad fail-show FORMAT" line (without its "ad ") asks of the
// stand-in network, for a replay of a game that a script ran: a message when it cannot be done.
std::optional<std::string> ask_advert_failure(const std::string& action);

// Helpers for factories. Outside text in a message goes through engine::quote_text.
float parse_float(const std::string& word, const char* what);
// A number of seconds from 0 to a day (more than 0 when `above_zero`).
float parse_seconds(const std::string& word, const char* what, bool above_zero = false);
long long parse_count(const std::string& word, const char* what);
// How far a value the game keeps as a float may be from the script's number: this much, or this
// share of the number when it is above 1. Integers match exactly.
constexpr double kFloatTolerance = 1e-4;
// Does a dump value match the script's text? `A|B` lists alternatives; numbers compare as numbers
// (integers exactly, floats within kFloatTolerance).
bool dump_value_matches(const nlohmann::json& value, const std::string& expected);
// The value at a dotted path ("players.1.score"), or nullptr when there is none.
const nlohmann::json* dump_lookup(const nlohmann::json& dump, const std::string& path);

} // namespace app
