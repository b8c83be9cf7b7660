// Scenario scripts: the parser, the value matching of expect/await, and the built-in commands.
//
// Sections: parsing | matching | built-in commands
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/autoplay.h"
#include "app/option_checks.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/quote.h"
#include "platform/core/random.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/ui_commands.h"
#include "platform/world.h"

namespace app {

// ---- parsing ----

std::string CommandLine::rest(size_t n) const {
    // Each turn skips the spaces before a word and then the word itself, so pos ends on the space
    // right after word n. For "expect log  a b" and n = 2 that is index 10, and the result is " a
    // b": one space is dropped and the second one belongs to the text.
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = text.find_first_not_of(' ', pos);
        // Fewer than n words, or nothing after word n, gives an empty string, which screenshot,
        // click and tap take as a missing argument.
        if (pos == std::string::npos) return {};
        pos = text.find(' ', pos);
        if (pos == std::string::npos) return {};
    }
    // One space separates the words from the free text; anything after it is kept as written.
    return pos < text.size() ? text.substr(pos + 1) : std::string{};
}

// A name added twice keeps the later factory, since the assignment replaces the earlier entry.
void ScriptCommands::add(std::string name, StepFactory factory) {
    factories_[std::move(name)] = std::move(factory);
}

// The factory checks the words and throws BadArgument itself, so a badly written command is
// refused when the script is parsed, before a step has run. The line needs at least one word,
// because at(0) throws on an empty list; the parser skips blank and comment lines first.
std::unique_ptr<ScriptStep> ScriptCommands::make(const CommandLine& line) const {
    auto it = factories_.find(line.words.at(0));
    if (it == factories_.end()) throw BadArgument("unknown command " + engine::quote_text(line.words[0]));
    return it->second(line);
}

// Turns the whole text into steps before any of them is ticked. The first bad line throws, so a
// caller gets either a complete script or none.
Script parse_script_text(const std::string& file_name, const std::string& text,
                         const ScriptCommands& commands) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline takes off only the '\n'. In a file with CRLF line ends the '\r' would otherwise
        // stay at the end of line.text and so end up in the free text that rest() returns, where
        // "expect log" would look for it too.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > kMaxScriptLine)
            throw ScriptError(file_name + ":" + std::to_string(number) + ": the line is " +
                              std::to_string(raw.size()) + " bytes long; a line holds at most " +
                              std::to_string(kMaxScriptLine));
        // Skipped lines have already been counted, so the numbers in messages agree with a text
        // editor. A '#' opens a comment only as the first character after the indentation; in
        // "expect log # 3" it is part of the text looked for.
        const size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        CommandLine line;
        // The text starts at the first word because rest() counts words from its beginning. Spaces
        // at the end of the line are kept.
        line.text = raw.substr(first);
        std::istringstream words(line.text);
        for (std::string w; words >> w;)
            line.words.push_back(w);
        // Kept with the step, so that a failure while the script runs can name its line too, as in
        // "demo.txt:7".
        const std::string location = file_name + ":" + std::to_string(number);
        try {
            script.lines.push_back({location, commands.make(line)});
        } catch (const BadArgument& e) {
            // A factory knows only what is wrong with its words; the file and line are added here,
            // where they are known.
            throw ScriptError(location + ": " + e.what());
        }
    }
    return script;
}

// Throws ScriptError for a file that is too large or unreadable, and otherwise for the first line
// that does not parse.
Script parse_script_file(const std::string& path, const ScriptCommands& commands) {
    std::error_code ec;
    // With an error code file_size does not throw. If the size cannot be had, the check below is
    // skipped and the read decides, so a missing file is reported as one that cannot be read.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxScriptFile)
        throw ScriptError(path + ": the script is " + std::to_string(size) +
                          " bytes; a script holds at most " + std::to_string(kMaxScriptFile) + " (1 MiB)");
    const auto text = engine::read_file(path, kMaxScriptFile);
    if (!text) throw ScriptError(path + ": cannot be read");
    return parse_script_text(path, *text, commands);
}

// Collects, in script order and with repeats, the texts that the steps will look for in the log.
// They can be had before the run because the steps already exist; ExpectLogStep is the one here
// that adds its text.
std::vector<std::string> Script::log_texts() const {
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines)
        l.step->add_log_texts(texts);
    return texts;
}

// The word must be a number from end to end: stof reads "1.5s" as 1.5 but reports 3 characters
// used of 4, so it is refused. Both "inf" and "nan" parse and are stopped by isfinite. A word that
// is no number, or one out of range, makes stof throw; every one of these cases ends in the same
// BadArgument.
float parse_float(const std::string& word, const char* what) {
    try {
        size_t used = 0;
        const float v = std::stof(word, &used);
        if (used == word.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    throw BadArgument(std::string(what) + " must be a number, got " + engine::quote_text(word));
}

// The range is 0 to kMaxScriptSeconds, with 0 itself refused when above_zero is set, as await
// asks; wait and swipe accept 0. NaN cannot reach the comparisons, which it would all pass,
// because parse_float refuses it.
float parse_seconds(const std::string& word, const char* what, bool above_zero) {
    const float s = parse_float(word, what);
    if (above_zero && s <= 0) throw BadArgument(std::string(what) + " must be more than 0");
    if (s < 0) throw BadArgument(std::string(what) + " must not be negative");
    if (s > kMaxScriptSeconds)
        throw BadArgument(std::string(what) + " must be at most 86400 (a day of game time), got " +
                          engine::quote_text(word));
    return s;
}

// Digits must fill the word: "3.0" stops at the dot with 1 of 3 characters used and is refused,
// "-3" parses but fails v >= 0, and a number too large for long long throws and is caught. An
// upper limit is left to the caller.
long long parse_count(const std::string& word, const char* what) {
    try {
        size_t used = 0;
        const long long v = std::stoll(word, &used);
        if (used == word.size() && v >= 0) return v;
    } catch (const std::exception&) {
    }
    throw BadArgument(std::string(what) + " must be a whole number of 0 or more, got " +
                      engine::quote_text(word));
}

// ---- matching ----

namespace {
// The same whole-word test as parse_float, but without an exception: an expected value that is not
// a number is just a mismatch here, not a mistake in the script.
std::optional<double> number_of(const std::string& text) {
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Counts (coins, levels, frames) are exact: 48904 is not 48900. "3" and "3.0" both name 3.
bool integer_matches(const nlohmann::json& value, const std::string& expected) {
    std::int64_t whole = 0;
    const char* end = expected.data() + expected.size();
    // Whole numbers are read straight into 64 bits, so large ones keep every digit. Only when this
    // fails or stops early, as at the dot of "3.0", is the text tried as a double, which also lets
    // "1e3" name 1000.
    const auto [at, error] = std::from_chars(expected.data(), end, whole);
    if (error != std::errc() || at != end) {
        const std::optional<double> want = number_of(expected);
        // Beyond 2^53 a double no longer tells neighbouring integers apart.
        if (!want || std::floor(*want) != *want || std::fabs(*want) > 9007199254740992.0) return false;
        // The limit above also keeps this cast within the range of int64.
        whole = static_cast<std::int64_t>(*want);
    }
    // Unsigned values are compared as unsigned, so those above the int64 maximum are not bent into
    // negative ones. The test for whole >= 0 comes first because -1 would turn into
    // 18446744073709551615 in the cast.
    if (value.is_number_unsigned())
        return whole >= 0 && value.get<std::uint64_t>() == static_cast<std::uint64_t>(whole);
    return value.get<std::int64_t>() == whole;
}

// The type of the dumped value decides how the expected text is read: the text 3 matches both the
// string "3" and the number 3. The order matters, since is_number is also true for integers and
// would give them the tolerance meant for floats.
bool matches_one(const nlohmann::json& value, const std::string& expected) {
    if (value.is_string()) return value.get<std::string>() == expected;
    if (value.is_boolean()) return expected == (value.get<bool>() ? "true" : "false");
    if (value.is_null()) return expected == "null";
    if (value.is_number_integer()) return integer_matches(value, expected);
    if (value.is_number()) {
        // What the game keeps as a float (times, positions) was rounded on its way here.
        const std::optional<double> want = number_of(expected);
        if (!want) return false;
        const double got = value.get<double>();
        // The tolerance grows with the expected number but not below a size of 1: for 200 the
        // difference may be 200 times kFloatTolerance, for 0.5 it may be kFloatTolerance itself. A
        // purely relative one would leave no room at all around 0.
        return std::fabs(got - *want) <= kFloatTolerance * std::max(1.0, std::fabs(*want));
    }
    // Arrays and objects are left: the text is read as JSON and compared as a whole, with no
    // tolerance for numbers inside. The false turns exceptions off, so text that is not JSON comes
    // back discarded and does not match.
    const auto parsed = nlohmann::json::parse(expected, nullptr, false);
    return !parsed.is_discarded() && parsed == value;
}
} // namespace

// The expected text may list alternatives: "menu|play" matches either word. An empty alternative
// counts as well, so "menu|" also matches an empty string.
bool dump_value_matches(const nlohmann::json& value, const std::string& expected) {
    size_t start = 0;
    for (;;) {
        const size_t bar = expected.find('|', start);
        // For the last alternative bar is npos; npos - start is still longer than what remains, so
        // substr takes everything to the end.
        if (matches_one(value, expected.substr(start, bar - start))) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

// Follows a dotted path such as "board.cells.2", by key in an object and by index in an array, and
// gives null as soon as a part leads nowhere. The result points into the dump, so the caller must
// keep the dump alive while using it.
const nlohmann::json* dump_lookup(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* at = &dump;
    size_t start = 0;
    // The test is <= so that a path ending in a dot still has its empty last part looked up,
    // instead of passing as the path without the dot.
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot - start);
        if (at->is_object()) {
            auto it = at->find(part);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            char* end = nullptr;
            const long index = std::strtol(part.c_str(), &end, 10);
            // The whole part must be an index, so "2x" fails at *end. The empty part needs its own
            // test: strtol would return 0 for it with *end at the terminator, and it would pass as
            // index 0.
            if (part.empty() || *end != '\0' || index < 0 || static_cast<size_t>(index) >= at->size())
                return nullptr;
            at = &(*at)[static_cast<size_t>(index)];
        } else {
            // A plain value was reached while parts of the path remain, as in "coins.x" where
            // coins is a number.
            return nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}

// ---- built-in commands ----

namespace {

// The clock of wait, await and swipe: the frames' own time, which runs on while the game is paused
// (time scale 0) and is game time otherwise (the only other scale is 1). A paused game thus never
// holds a script: `await` fails after its seconds, `wait` and `swipe` end.
double script_clock(const engine::World& world) {
    return world.time().unscaled_time;
}

// The limits count the command word too: "wait SECONDS" has 2 words.
void need_words(const CommandLine& l, size_t min, size_t max, const char* usage) {
    if (l.words.size() < min || l.words.size() > max) throw BadArgument(std::string("usage: ") + usage);
}

class WaitStep : public ScriptStep {
public:
    explicit WaitStep(double seconds) : seconds_(seconds) {}
    StepStatus tick(ScriptContext& ctx) override {
        const double now = script_clock(ctx.world);
        // The end is set on the first tick and not in the constructor, because the steps are built
        // when the script is parsed, before the ones ahead of them have used up their time.
        if (!started_) {
            started_ = true;
            end_ = now + seconds_;
        }
        // The small margin absorbs rounding in summed frame times: ten frames of 0.1 add up to
        // just under 1.0 and would otherwise cost "wait 1" another frame. A wait of 0 is done on
        // its first tick.
        return now + 1e-9 >= end_ ? StepStatus::done : StepStatus::again;
    }

private:
    double seconds_, end_ = 0.0;
    bool started_ = false;
};

class FramesStep : public ScriptStep {
public:
    explicit FramesStep(long long n) : left_(n) {}
    // One is spent per tick, so "frames 2" answers again, again, done, and "frames 0" is done at
    // once.
    StepStatus tick(ScriptContext&) override { return left_-- > 0 ? StepStatus::again : StepStatus::done; }

private:
    long long left_;
};

class DumpStep : public ScriptStep {
public:
    StepStatus tick(ScriptContext& ctx) override {
        // Without an indent argument the JSON is written as a single line, so a reader can take
        // one line as one dump.
        std::printf("%s\n", ctx.dump().dump().c_str());
        // Output to a pipe or file is buffered, so it is flushed here for a program that reads
        // along while the game is still running.
        std::fflush(stdout);
        return StepStatus::done;
    }
};

// Looks at the log once and does not wait: a line that is written later does not save the step.
class ExpectLogStep : public ScriptStep {
public:
    explicit ExpectLogStep(std::string text) : text_(std::move(text)) {}
    StepStatus tick(ScriptContext& ctx) override {
        if (ctx.log.contains(text_)) return StepStatus::done;
        // back() must not be called on an empty list, hence the separate wording for a log with no
        // lines.
        const std::string last =
            ctx.log.lines().empty() ? "(nothing logged)" : engine::quote_text(ctx.log.lines().back().text);
        ctx.failure = "expected a log line containing " + engine::quote_text(text_) + "; found none (" +
                      std::to_string(ctx.log.total()) + " lines, the last " + last + ")";
        return StepStatus::failed;
    }
    void add_log_texts(std::vector<std::string>& texts) const override { texts.push_back(text_); }

private:
    std::string text_;
};

// A null pointer means the path was not found; a key whose value is JSON null is printed as
// "null", so a failure message tells the two apart.
std::string describe(const nlohmann::json* v) {
    return v ? v->dump() : std::string("no such key");
}

class ExpectDumpStep : public ScriptStep {
public:
    ExpectDumpStep(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}
    StepStatus tick(ScriptContext& ctx) override {
        // Held in a local because got points into it until the message has been built.
        const nlohmann::json dump = ctx.dump();
        const nlohmann::json* got = dump_lookup(dump, key_);
        if (got && dump_value_matches(*got, value_)) return StepStatus::done;
        ctx.failure = "expected dump " + engine::escape_text(key_) + " = " + engine::escape_text(value_) +
                      "; found " + describe(got);
        return StepStatus::failed;
    }

private:
    std::string key_, value_;
};

class AwaitStep : public ScriptStep {
public:
    AwaitStep(std::string key, std::string value, double seconds)
        : key_(std::move(key)), value_(std::move(value)), seconds_(seconds) {}
    StepStatus tick(ScriptContext& ctx) override {
        const double now = script_clock(ctx.world);
        // The deadline counts from the first tick, when the script has reached this line.
        if (!started_) {
            started_ = true;
            deadline_ = now + seconds_;
        }
        // Only the key looked at is built, every frame of the wait.
        const nlohmann::json dump = ctx.dump_key ? ctx.dump_key(key_.substr(0, key_.find('.'))) : ctx.dump();
        // The lookup still uses the full key, so what dump_key returns must hold the value under
        // its top-level key, as the full dump does: for "board.cells.2" only "board" is asked for,
        // but the path starts at the root.
        const nlohmann::json* got = dump_lookup(dump, key_);
        // The value is tested before the deadline, so one that turns up on the very last frame
        // still passes.
        if (got && dump_value_matches(*got, value_)) return StepStatus::done;
        if (now >= deadline_) {
            ctx.failure = "waited " + std::to_string(seconds_) + " s for dump " + engine::escape_text(key_) +
                          " = " + engine::escape_text(value_) + "; found " + describe(got);
            return StepStatus::failed;
        }
        return StepStatus::again;
    }

private:
    std::string key_, value_;
    double seconds_, deadline_ = 0.0;
    bool started_ = false;
};

class TouchStep : public ScriptStep {
public:
    TouchStep(std::string phase, engine::Vec2 at) : phase_(std::move(phase)), at_(at) {}
    StepStatus tick(ScriptContext& ctx) override {
        engine::Input& in = ctx.world.input();
        // The pointer is moved first, so that it is already at the touched place when the touch
        // event arrives.
        in.set_pointer(at_);
        if (phase_ == "down")
            in.touch_down(0, at_);
        else if (phase_ == "move")
            in.touch_move(0, at_);
        else
            in.touch_up(0, at_);
        return StepStatus::done;
    }

private:
    std::string phase_;
    engine::Vec2 at_;
};

// Presses at the start, moves every frame along the line, releases at the end.
class SwipeStep : public ScriptStep {
public:
    SwipeStep(engine::Vec2 from, engine::Vec2 to, float seconds) : from_(from), to_(to), seconds_(seconds) {}
    StepStatus tick(ScriptContext& ctx) override {
        engine::Input& in = ctx.world.input();
        const double now = script_clock(ctx.world);
        // The first tick only presses. Even a swipe of 0 seconds therefore has its press and its
        // release on different ticks.
        if (!started_) {
            started_ = true;
            start_ = now;
            in.set_pointer(from_);
            in.touch_down(0, from_);
            return StepStatus::again;
        }
        // The share of the way covered, 0 to 1: 0.05 s into a swipe of 0.1 s gives 0.5, the middle
        // of the line. The clamp keeps a long frame from overshooting the end, and 0 seconds goes
        // straight to 1 instead of dividing by zero.
        const float t =
            seconds_ <= 0.0f ? 1.0f : engine::clamp01(static_cast<float>((now - start_) / seconds_));
        const engine::Vec2 at = from_ + (to_ - from_) * t;
        in.set_pointer(at);
        if (t < 1.0f) {
            in.touch_move(0, at);
            return StepStatus::again;
        }
        // A last move to the exact end point comes before the release, since the previous move may
        // have stopped well short of it.
        in.touch_move(0, to_);
        in.touch_up(0, to_);
        return StepStatus::done;
    }

private:
    engine::Vec2 from_, to_;
    float seconds_;
    double start_ = 0.0;
    bool started_ = false;
};

// Runs an action once; a message back means the command failed.
class ActionStep : public ScriptStep {
public:
    using Action = std::function<std::optional<std::string>(engine::World&)>;
    explicit ActionStep(Action a) : action_(std::move(a)) {}
    StepStatus tick(ScriptContext& ctx) override {
        // The step ends on its first tick either way, as no branch answers again, so the action
        // runs a single time.
        if (auto error = action_(ctx.world)) {
            ctx.failure = *error;
            return StepStatus::failed;
        }
        return StepStatus::done;
    }

private:
    Action action_;
};

// Resizes the screen: headless at once; a window is asked and waited for, a second at most (a
// window manager may refuse the size), then one frame is drawn at the new size, so a screenshot
// that follows shows it.
class ResizeStep : public ScriptStep {
public:
    static constexpr int kFramesToFollow = 60;
    ResizeStep(int width, int height) : width_(width), height_(height) {}
    StepStatus tick(ScriptContext& ctx) override;

private:
    int width_, height_;
    // -1 until the window has been asked, then the number of ticks since that request.
    int waited_ = -1;
    // Set once the one further frame at the new size has been granted.
    bool drawn_ = false;
};

// The function-local static exists from its first use on, whichever caller comes first. It holds
// an empty function until one is set, which ResizeStep takes as running headless.
std::function<bool(int, int)>& window_resizer() {
    static std::function<bool(int, int)> resizer;
    return resizer;
}

StepStatus ResizeStep::tick(ScriptContext& ctx) {
    engine::Screen& screen = ctx.world.screen();
    // If the size was right from the start, waited_ is still -1 and the step is done at once.
    // After a request, the first tick that sees the new size answers again and the next one is
    // done.
    if (screen.width == width_ && screen.height == height_) {
        if (waited_ < 0 || drawn_) return StepStatus::done;
        drawn_ = true;
        return StepStatus::again;
    }
    auto& resizer = window_resizer();
    if (!resizer) {
        // Without a window nothing else has to agree, so the size is simply written into the
        // screen.
        screen.width = width_;
        screen.height = height_;
        return StepStatus::done;
    }
    // The test of waited_ comes first so that the window is asked on the first tick only; later
    // ticks just watch the screen.
    if (waited_ < 0 && !resizer(width_, height_)) {
        ctx.failure = "resize: there is no window to resize";
        return StepStatus::failed;
    }
    // The first tick raises waited_ from -1 to 0. With 60 frames to follow, ticks 1 to 61 answer
    // again and tick 62, at 61, fails.
    if (++waited_ <= kFramesToFollow) return StepStatus::again;
    ctx.failure = "resize: the window stayed " + std::to_string(screen.width) + "x" +
                  std::to_string(screen.height) + " (asked for " + std::to_string(width_) + "x" +
                  std::to_string(height_) + ")";
    return StepStatus::failed;
}

std::function<bool(const std::string&)>& screenshot_writer() {
    static std::function<bool(const std::string&)> writer;
    return writer;
}

} // namespace

namespace {

// The limit holds both for the command in a script and for the text given to ask_advert_failure,
// and keeps the later cast to int in range.
constexpr long long kMaxAdvertFailures = 1000;

// banner, interstitial or rewarded; a banner is shown by its load, so it has no show to fail.
engine::sdk::AdFormat advert_format(const std::string& word, bool shown) {
    using engine::sdk::AdFormat;
    // `shown` is true when the failure asked for is that of a show. It decides only the banner's
    // case, which gets its own message so that a valid format word is not reported as unknown.
    if (word == "interstitial") return AdFormat::interstitial;
    if (word == "rewarded") return AdFormat::rewarded;
    if (word == "banner" && !shown) return AdFormat::banner;
    if (word == "banner")
        throw BadArgument("a banner is shown by its load and has no show to fail; fail-show takes "
                          "interstitial or rewarded");
    throw BadArgument("FORMAT must be banner, interstitial or rewarded, got " + engine::quote_text(word));
}

} // namespace

// Takes the words that follow "ad", such as "fail-load rewarded 3", and arranges that failure.
// Problems come back as a message, including the BadArgument of advert_format, so the caller can
// hand the result on as an action's error.
std::optional<std::string> ask_advert_failure(const std::string& action) {
    std::istringstream in(action);
    std::string what, format_word;
    long long n = 1;
    in >> what >> format_word;
    // The count is optional. A failed read can leave 0 in n, so the default is put back.
    if (what == "fail-load" && !(in >> n)) n = 1;
    try {
        // The format is checked before the network is looked up, so a wrong word is named even
        // when there is no test network.
        const engine::sdk::AdFormat format = advert_format(format_word, what == "fail-show");
        auto net = engine::sdk::TestAdNetwork::current();
        if (!net) return std::string("the advertising network is not the test stand-in");
        // The range is checked here as well, because the text need not come from the parsed
        // command. A count outside it, as in "fail-load rewarded 0", falls through to the message
        // at the end.
        if (what == "fail-load" && n >= 1 && n <= kMaxAdvertFailures)
            net->fail_next_loads(format, static_cast<int>(n));
        else if (what == "fail-show")
            net->fail_next_show(format);
        else
            return "ad " + engine::quote_text(action) + ": not a failure the network can be asked for";
    } catch (const BadArgument& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Until a writer is set, or after an empty function is passed, screenshots are logged as skipped
// and the script goes on.
void set_screenshot_writer(std::function<bool(const std::string& path)> writer) {
    screenshot_writer() = std::move(writer);
}

// With an empty function, resize goes back to setting the screen's size directly.
void set_window_resizer(std::function<bool(int width, int height)> resizer) {
    window_resizer() = std::move(resizer);
}

// Every factory checks the shape of its line while the script is parsed, and its step does the
// work later. What can still fail in the run depends on the game's state: a control that is not
// there, a value that differs, a window that does not follow.
ScriptCommands::ScriptCommands() {
    add("resize", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 3, 3, "resize WIDTH HEIGHT");
        // Used for both sides, with the name passed in so that the message says which one is
        // wrong. The range check must come before the cast to int.
        auto side = [](const std::string& word, const char* what) {
            const long long v = parse_count(word, what);
            if (v < checks::kMinSide || v > checks::kMaxSide)
                throw BadArgument(std::string(what) + " must be from " + std::to_string(checks::kMinSide) +
                                  " to " + std::to_string(checks::kMaxSide) + " pixels, got " +
                                  engine::quote_text(word));
            return static_cast<int>(v);
        };
        return std::make_unique<ResizeStep>(side(l.words[1], "WIDTH"), side(l.words[2], "HEIGHT"));
    });
    add("screenshot", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        // Taken as free text, so the file name may contain spaces.
        const std::string path = l.rest(1);
        if (path.empty()) throw BadArgument("usage: screenshot FILE");
        // The path is captured by value: the action runs long after the CommandLine given to the
        // factory is gone.
        return std::make_unique<ActionStep>([path](engine::World&) -> std::optional<std::string> {
            auto& writer = screenshot_writer();
            if (!writer) {
                engine::log::info("screenshot " + path +
                                  " skipped: there is no window when running headless");
                // A skipped screenshot counts as success, so the same script runs both headless
                // and in a window.
                return std::nullopt;
            }
            if (!writer(path)) return "screenshot: could not write " + engine::quote_text(path);
            return std::nullopt;
        });
    });
    add("click", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        // The rest of the line and not a single word, so names with spaces can be clicked.
        const std::string name = l.rest(1);
        if (name.empty()) throw BadArgument("usage: click NAME");
        return std::make_unique<ActionStep>(
            [name](engine::World& w) { return engine::click_reachable_by_name(w, name); });
    });
    add("tap", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        const std::string name = l.rest(1);
        if (name.empty()) throw BadArgument("usage: tap NAME");
        return std::make_unique<ActionStep>(
            [name](engine::World& w) { return engine::tap_by_name(w, name); });
    });
    add("autoplay", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 2, 2, "autoplay on|off");
        const std::string what = l.words[1];
        if (what != "on" && what != "off")
            throw BadArgument("autoplay takes on or off, got \"" + what + "\"");
        // The word was checked above, so only a bool is kept: anything but "on" means off here.
        return std::make_unique<ActionStep>(
            [on = what == "on"](engine::World& w) -> std::optional<std::string> {
                Autoplay::switch_on_or_off(w, on);
                return std::nullopt;
            });
    });
    add("ad", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        const char* usage = "ad earn|close | ad fail-load FORMAT [N] | ad fail-show FORMAT";
        if (l.words.size() < 2) throw BadArgument(std::string("usage: ") + usage);
        const std::string what = l.words[1];
        if (what == "fail-load" || what == "fail-show") {
            const bool load = what == "fail-load";
            // Only fail-load takes a count, so a fourth word after fail-show is a usage error.
            need_words(l, 3, load ? 4 : 3, usage);
            // Called for its exception alone: a wrong format is reported with the script's line at
            // parse time. The action reads the word again when it runs.
            advert_format(l.words[2], !load);
            long long n = 1;
            if (l.words.size() == 4) {
                n = parse_count(l.words[3], "N");
                if (n < 1 || n > kMaxAdvertFailures)
                    throw BadArgument("N must be from 1 to " + std::to_string(kMaxAdvertFailures) + ", got " +
                                      engine::quote_text(l.words[3]));
            }
            // The count is written out even when it was left off, so "ad fail-load rewarded" is
            // run and recorded as "fail-load rewarded 1".
            const std::string action = what + " " + l.words[2] + (load ? " " + std::to_string(n) : "");
            return std::make_unique<ActionStep>([action](engine::World& w) -> std::optional<std::string> {
                if (auto error = ask_advert_failure(action)) return error;
                // Recorded only after the request was accepted, so a refused one leaves no trace
                // in the recording.
                w.input().record_action("ad " + action);
                return std::nullopt;
            });
        }
        need_words(l, 2, 2, usage);
        if (what != "earn" && what != "close")
            throw BadArgument("ad takes earn, close, fail-load or fail-show, got " +
                              engine::quote_text(what));
        return std::make_unique<ActionStep>([what](engine::World& w) -> std::optional<std::string> {
            // The cast gives null both for no network and for one of another type, so a single
            // test covers the two.
            auto net = std::dynamic_pointer_cast<engine::sdk::TestAdNetwork>(engine::sdk::ad_network());
            if (!net) return std::string("the advertising network is not the test stand-in");
            const bool done = what == "earn" ? net->earn() : net->close();
            if (!done) return std::string("ad ") + what + ": no advert is on show";
            // Recorded once earn or close has succeeded, and ahead of the wait for the network's
            // events.
            w.input().record_action("ad " + what);
            net->wait_for_events();
            return std::nullopt;
        });
    });
    add("type", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        const std::string text = l.rest(1);
        // Tests the word count and not whether the text is empty, since a line of "type" and
        // several spaces would leave a text of spaces. In "type  hi" the second space is kept and
        // typed.
        if (l.words.size() < 2) throw BadArgument("usage: type TEXT");
        return std::make_unique<ActionStep>([text](engine::World& w) { return engine::type_text(w, text); });
    });
    add("wait", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 2, 2, "wait SECONDS");
        return std::make_unique<WaitStep>(parse_seconds(l.words[1], "SECONDS"));
    });
    add("frames", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 2, 2, "frames N");
        // parse_count sets only the lower end, and 0 is allowed; the upper end is checked below.
        const long long n = parse_count(l.words[1], "N");
        if (n > kMaxScriptFrames)
            throw BadArgument("N must be at most " + std::to_string(kMaxScriptFrames) +
                              " (a day of game time at 60 frames a second), got " +
                              engine::quote_text(l.words[1]));
        return std::make_unique<FramesStep>(n);
    });
    add("dump", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 1, 1, "dump");
        return std::make_unique<DumpStep>();
    });
    add("expect", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        // The text is the rest of the line, spaces included, and has to hold at least one word.
        if (l.words.size() >= 3 && l.words[1] == "log") return std::make_unique<ExpectLogStep>(l.rest(2));
        // The key is one word and the value everything after it, so "expect dump title New game"
        // compares title with "New game".
        if (l.words.size() >= 4 && l.words[1] == "dump")
            return std::make_unique<ExpectDumpStep>(l.words[2], l.rest(3));
        throw BadArgument("usage: expect log TEXT | expect dump KEY VALUE");
    });
    // Here the value is a single word, unlike in "expect dump", because a number of seconds may
    // follow it. Without one the wait lasts up to 120 s, and 0 seconds is refused.
    add("await", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 3, 4, "await KEY VALUE [SECONDS]");
        const float s = l.words.size() == 4 ? parse_seconds(l.words[3], "SECONDS", true) : 120.0f;
        return std::make_unique<AwaitStep>(l.words[1], l.words[2], s);
    });
    add("touch", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 4, 4, "touch down|move|up X Y");
        const std::string& phase = l.words[1];
        // TouchStep takes any phase other than down and move as up, so a misspelled one has to be
        // stopped here.
        if (phase != "down" && phase != "move" && phase != "up")
            throw BadArgument("touch takes down, move or up, got " + engine::quote_text(phase));
        return std::make_unique<TouchStep>(
            phase, engine::Vec2{parse_float(l.words[2], "X"), parse_float(l.words[3], "Y")});
    });
    add("swipe", [](const CommandLine& l) -> std::unique_ptr<ScriptStep> {
        need_words(l, 5, 6, "swipe X0 Y0 X1 Y1 [SECONDS]");
        // Without a time the swipe takes 0.15 s, about nine frames at 60 a second; 0 is accepted
        // and releases on the tick after the press.
        const float s = l.words.size() == 6 ? parse_seconds(l.words[5], "SECONDS") : 0.15f;
        return std::make_unique<SwipeStep>(
            engine::Vec2{parse_float(l.words[1], "X0"), parse_float(l.words[2], "Y0")},
            engine::Vec2{parse_float(l.words[3], "X1"), parse_float(l.words[4], "Y1")}, s);
    });
}

} // namespace app
