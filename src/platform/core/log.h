// The engine log: debug, info, warning and error lines, kept verbatim, sent to the console and every
// sink.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug is for detail that comes every frame or nearly: the file keeps it, the terminal shows it
// only when asked (--verbose).
enum class LogLevel { debug, info, warning, error };

const char* to_string(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
    // Called for warnings and errors and when the log is flushed: what is buffered goes out.
    virtual void flush() {}
};

// Which lines the console shows. The default shows every line from info up as written: info on
// stdout, warnings and errors on stderr with their level in front; debug lines (stdout) only when
// `least` is debug.
struct ConsoleFilter {
    LogLevel least = LogLevel::info; // lines below this level stay off the console
    bool plain = false;              // rich-text tags (<color=green>, <b>) are taken out first
};

// The log is one for the whole process, like a phone's system log. Sinks are called in the
// order they were added, on the thread that logs, and get every level. Nothing is flushed per
// line: the console and the sinks flush on a warning or an error and at log::flush(); a frame loop
// calls flush_if_due() once a frame so that what it logs is out within a second.
namespace log {
void debug(std::string_view line);
void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
void write(LogLevel level, std::string_view line);
// Whether a line of this level would reach anyone now (the console shows it, or a sink is
// installed). A line nobody keeps need not be built: `if (log::kept(...)) log::info(text...)`.
bool kept(LogLevel level);
void flush();
// flush() when a second or more has passed since the last flush; cheap otherwise.
void flush_if_due();

void add_sink(std::shared_ptr<LogSink> sink);
void remove_sink(const std::shared_ptr<LogSink>& sink);
// The console is on by default.
void set_console(bool enabled);
void set_console_filter(ConsoleFilter filter);
} // namespace log

// The line as a terminal should show it: rich-text tags (b, i, u, s, color, size, alpha, mark,
// material, quad, sub, sup) taken out, any other text kept.
std::string strip_rich_text(std::string_view line);

// Appends every line to a file, with the local time and its level
// ("2027-01-05 14:03:07.250 [info] ...").
class FileLogSink : public LogSink {
public:
    // What one file of a rotating log holds at most before it starts again (a game left running
    // for days keeps two files of this size, not one that grows without end).
    static constexpr std::size_t kFileLimit = 8u << 20;

    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    // Starts a fresh log at `path`, keeping the previous one as `path` + ".1" (an older ".1" goes).
    // Once the file holds `limit` bytes it is moved to ".1" the same way and a fresh one goes on,
    // its first line saying so. Null, with `error` set, when the file cannot be opened.
    static std::shared_ptr<FileLogSink> open_rotating(const std::string& path, std::string* error = nullptr,
                                                      std::size_t limit = kFileLimit);

    void write(LogLevel level, std::string_view line) override;
    void flush() override;
    bool is_open() const { return file_ != nullptr; }

private:
    void start_again();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::size_t limit_ = 0; // 0: no limit
    std::size_t written_ = 0;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps the lines written while it is installed; tests and scenario scripts read it.
// By default every line is kept. A bounded capture keeps only the last `keep_last` lines and,
// for every text it was told to watch, whether and how often a line containing it was written:
// enough for a long scenario script's `expect log` without holding every line forever.
class LogCapture : public LogSink {
public:
    LogCapture() = default;
    explicit LogCapture(size_t keep_last) : keep_last_(keep_last) {}
    // Remember lines containing `text` for good, whatever the bound drops.
    void watch(std::string text);

    void write(LogLevel level, std::string_view line) override;
    // The kept lines, oldest first (all of them when unbounded). Read it on the thread that logs.
    const std::deque<LogLine>& lines() const { return lines_; }
    // Lines written since the capture was installed, dropped ones included.
    size_t total() const;
    bool contains(std::string_view text) const;
    // Index into lines() of the first line containing text at or after `from`, or -1.
    int find(std::string_view text, int from = 0) const;
    // Lines containing text: exact for watched texts, otherwise among the kept lines.
    int count(std::string_view text) const;
    void clear();

private:
    struct Watch {
        std::string text;
        int seen = 0;
    };
    const Watch* watched(std::string_view text) const;
    int find_locked(std::string_view text, int from) const;

    mutable std::mutex mutex_; // the advertising stand-ins may log from their own thread
    size_t keep_last_ = 0;     // 0: keep everything
    size_t total_ = 0;
    std::deque<LogLine> lines_;
    std::vector<Watch> watches_;
};

// Installs a capture for its lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    LogCapture& operator*() { return *capture_; }
    LogCapture* operator->() { return capture_.get(); }

private:
    std::shared_ptr<LogCapture> capture_;
};

} // namespace engine
