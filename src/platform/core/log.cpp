// The engine log and its console, file and capture sinks.
#include "platform/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/core/files.h"

namespace engine {

namespace {
// Takes log lines from the free functions in `log`, drops those nobody would read, and hands the
// rest to the console and to the installed sinks. One LogState serves the process: its mutex
// guards the sink list and console settings, and two atomics let the per-line and per-frame checks
// skip that mutex. A line passes kept(), then under the lock goes through write_console and to the
// sinks in turn. FileLogSink stamps it into a file that can rotate, while LogCapture keeps it in
// memory for searching.
struct LogState {
    std::mutex mutex; // advertising stand-ins may log from their own thread
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool console = true;
    ConsoleFilter filter;
    // The lowest level anyone keeps (past error: nobody), kept up to date under the mutex and
    // read without it.
    std::atomic<int> least_kept{static_cast<int>(LogLevel::info)};
    // When flush() last ran, in steady-clock ticks (flush_if_due reads it without the mutex).
    std::atomic<std::int64_t> flushed_at{0};

    // Call with the mutex held after any change to sinks, console or filter. A sink takes every
    // level, so one sink gives 0 (debug); with no sink and a console filter of warning the result
    // is 2; with neither reader it is 4, above error, so kept() refuses everything.
    void readers_changed() {
        int least = static_cast<int>(LogLevel::error) + 1;
        if (console) least = static_cast<int>(filter.least);
        if (!sinks.empty()) least = static_cast<int>(LogLevel::debug);
        least_kept.store(least, std::memory_order_relaxed);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

void write_console(const ConsoleFilter& filter, LogLevel level, std::string_view line) {
    // Still needed after kept(): an installed sink lowers that bar to debug, so lines the console
    // does not want arrive here too.
    if (level < filter.least) return;
    // Declared outside the `if` because `line` may point into it until the line is printed.
    std::string plain;
    if (filter.plain) {
        plain = strip_rich_text(line);
        line = plain;
    }
    if (level <= LogLevel::info) {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
        return;
    }
    // Info lines written before a warning come out before it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %.*s\n", to_string(level), static_cast<int>(line.size()), line.data());
}

constexpr std::array<std::string_view, 12> kRichTextTags = {
    "b", "i", "u", "s", "color", "size", "alpha", "mark", "quad", "material", "sub", "sup"};

// Length of the rich-text tag at the start of `s`, or 0 when `s` does not start with one.
size_t rich_tag_length(std::string_view s) {
    // The shortest tag, "<b>", has three characters.
    if (s.size() < 3 || s[0] != '<') return 0;
    // A closing tag's name starts at 2, after "</"; this index later tells the two kinds apart.
    size_t at = s[1] == '/' ? 2 : 1;
    size_t name_end = at;
    while (name_end < s.size() && std::isalpha(static_cast<unsigned char>(s[name_end])))
        ++name_end;
    const std::string_view name = s.substr(at, name_end - at);
    // The match is exact and case-sensitive, so "<B>" and the empty name in "a < b" stay as text.
    if (std::find(kRichTextTags.begin(), kRichTextTags.end(), name) == kRichTextTags.end()) return 0;
    if (name_end < s.size() && s[name_end] == '>') return name_end + 1;
    // Only an opening tag may carry a value: "</color=red>" is not a tag.
    if (name_end >= s.size() || s[name_end] != '=' || at == 2) return 0;
    // A '<' met before the '>' means this tag never closed. "<color=green>" has its name end at 6
    // and its '>' at 12, giving length 13.
    const size_t close = s.find_first_of("<>", name_end);
    if (close == std::string_view::npos || s[close] != '>') return 0;
    return close + 1;
}
} // namespace

const char* to_string(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::warning:
        return "warning";
    case LogLevel::error:
        return "error";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "info";
}

std::string strip_rich_text(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    // Tags are removed one by one without pairing, so a lone "</b>" goes as well.
    for (size_t i = 0; i < line.size();) {
        if (const size_t n = rich_tag_length(line.substr(i))) {
            i += n;
            continue;
        }
        out += line[i++];
    }
    return out;
}

namespace log {
bool kept(LogLevel level) {
    return static_cast<int>(level) >= state().least_kept.load(std::memory_order_relaxed);
}

void write(LogLevel level, std::string_view line) {
    LogState& s = state();
    // Tested before locking, so an unwanted line costs one atomic read.
    if (!kept(level)) return;
    std::lock_guard lock(s.mutex);
    if (s.console) write_console(s.filter, level, line);
    // Sinks run with the log's mutex held, and it is not recursive: a sink must not call back into
    // `log`.
    for (const auto& sink : s.sinks) {
        sink->write(level, line);
        if (level > LogLevel::info) sink->flush();
    }
}

void debug(std::string_view line) {
    write(LogLevel::debug, line);
}
void info(std::string_view line) {
    write(LogLevel::info, line);
}
void warning(std::string_view line) {
    write(LogLevel::warning, line);
}
void error(std::string_view line) {
    write(LogLevel::error, line);
}

void flush() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.flushed_at.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                       std::memory_order_relaxed);
    std::fflush(stdout);
    std::fflush(stderr);
    for (const auto& sink : s.sinks)
        sink->flush();
}

void flush_if_due() {
    using Clock = std::chrono::steady_clock;
    // Rebuilds the time point from the raw tick count that flush() stored; both sides must use
    // steady_clock.
    const Clock::time_point last{Clock::duration(state().flushed_at.load(std::memory_order_relaxed))};
    if (Clock::now() - last >= std::chrono::seconds(1)) flush();
}

void add_sink(std::shared_ptr<LogSink> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
    s.readers_changed();
}

void remove_sink(const std::shared_ptr<LogSink>& sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Takes out every entry for this sink. As write() holds the same mutex, no line is on its way
    // to the sink once this returns.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
    s.readers_changed();
}

void set_console(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
    s.readers_changed();
}

void set_console_filter(ConsoleFilter filter) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::fflush(stdout);
    s.filter = filter;
    s.readers_changed();
}
} // namespace log

// ---- file ----

namespace {
// The log file of the data folder, never written through a link: one found at the name (put there
// by anyone) is taken out and a plain file made, as for every other file the game writes in place.
std::FILE* open_log_file(const std::string& path, bool from_empty) {
    const int fd = open_plain_file(path, O_WRONLY | O_CREAT | (from_empty ? O_TRUNC : O_APPEND));
    if (fd < 0) return nullptr;
    // "w" does not truncate here, since fdopen leaves an existing descriptor's content alone;
    // O_TRUNC has already emptied the file.
    std::FILE* file = ::fdopen(fd, from_empty ? "w" : "a");
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    if (!file) ::close(fd);
    return file;
}
} // namespace

// A failed open leaves file_ null, which turns write() and flush() into no-ops. The buffer must be
// set before the first output to the stream.
FileLogSink::FileLogSink(const std::string& path) : file_(open_log_file(path, false)) {
    // A level's worth of lines costs a handful of writes, not one a line.
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

std::shared_ptr<FileLogSink> FileLogSink::open_rotating(const std::string& path, std::string* error,
                                                        std::size_t limit) {
    const std::string previous = path + ".1";
    // rename() replaces an older ".1" at once; a missing log (the first run) is no problem.
    if (std::rename(path.c_str(), previous.c_str()) != 0 && errno != ENOENT) {
        if (error) *error = "cannot move " + path + " to " + previous + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor opens for appending, so this first open guarantees an empty file, matching
    // written_, which counts from 0.
    std::FILE* probe = open_log_file(path, true);
    if (!probe) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fclose(probe);
    auto sink = std::make_shared<FileLogSink>(path);
    if (!sink->is_open()) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    sink->path_ = path;
    // Set only here: a sink built directly keeps limit 0 and never rotates.
    sink->limit_ = limit;
    return sink;
}

void FileLogSink::write(LogLevel level, std::string_view line) {
    if (!file_) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const int n =
        std::fprintf(file_, "%.*s.%03d [%s] %.*s\n", static_cast<int>(length), stamp, static_cast<int>(ms),
                     to_string(level), static_cast<int>(line.size()), line.data());
    // fprintf returns a negative number on failure, which must not be added to an unsigned count.
    if (n > 0) written_ += static_cast<std::size_t>(n);
    // Checked after the line is out, so a line is never split between files; the old file may pass
    // the limit by part of its last line.
    if (limit_ > 0 && written_ >= limit_) start_again();
}

void FileLogSink::start_again() {
    // Closing first pushes the buffered lines into the old file before it is renamed.
    std::fclose(file_);
    // Stays null if the reopening fails, so later writes return early instead of using a closed
    // stream.
    file_ = nullptr;
    written_ = 0;
    const std::string previous = path_ + ".1";
    // Should the move fail, the file starts again in place: the log stays bounded either way.
    std::rename(path_.c_str(), previous.c_str());
    file_ = open_log_file(path_, true);
    if (!file_) return;
    std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
    // Calls the sink's own write(), because log::info would lock the mutex that log::write may
    // already hold. For "/data/game.log" the line names "game.log.1"; without a slash, npos + 1
    // wraps to 0 and the whole name is used.
    write(LogLevel::info, "the log goes on from " + previous.substr(previous.find_last_of('/') + 1));
}

void FileLogSink::flush() {
    if (file_) std::fflush(file_);
}

// ---- capture ----

void LogCapture::watch(std::string text) {
    std::lock_guard lock(mutex_);
    for (const Watch& w : watches_)
        if (w.text == text) return;
    // Counting starts at zero even if kept lines already contain the text, so watch before the
    // lines that matter are written.
    watches_.push_back({std::move(text), 0});
}

void LogCapture::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    ++total_;
    for (Watch& w : watches_)
        if (line.find(w.text) != std::string_view::npos) ++w.seen;
    lines_.push_back({level, std::string(line)});
    // With keep_last_ 3, the fourth line pushes out the first, and every index into lines_ moves
    // down by one.
    if (keep_last_ > 0 && lines_.size() > keep_last_) lines_.pop_front();
}

size_t LogCapture::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

// Needs mutex_ held by the caller. Only the identical text matches: watching "goal" does not
// answer for "goa".
const LogCapture::Watch* LogCapture::watched(std::string_view text) const {
    for (const Watch& w : watches_)
        if (w.text == text) return &w;
    return nullptr;
}

// Separate from find() so contains() can search while already holding the non-recursive mutex_.
int LogCapture::find_locked(std::string_view text, int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i)
        if (lines_[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
    return -1;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    if (const Watch* w = watched(text)) return w->seen > 0;
    return find_locked(text, 0) >= 0;
}

int LogCapture::find(std::string_view text, int from) const {
    std::lock_guard lock(mutex_);
    return find_locked(text, from);
}

int LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // A line counts once here however often it holds the text, as in the search below.
    if (const Watch* w = watched(text)) return w->seen;
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    total_ = 0;
    // The watched texts stay registered; only their counts restart.
    for (Watch& w : watches_)
        w.seen = 0;
}

ScopedLogCapture::ScopedLogCapture() : capture_(std::make_shared<LogCapture>()) {
    // While installed, the capture also receives debug lines, whatever the console filter says.
    log::add_sink(capture_);
}
ScopedLogCapture::~ScopedLogCapture() {
    log::remove_sink(capture_);
}

} // namespace engine
