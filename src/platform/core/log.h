// The engine log: info, warning and error lines, kept verbatim, sent to every sink.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

const char* to_string(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// The log is one for the whole process, like a phone's system log. Sinks are called in the
// order they were added, on the thread that logs.
namespace log {
void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
void write(LogLevel level, std::string_view line);

void add_sink(std::shared_ptr<LogSink> sink);
void remove_sink(const std::shared_ptr<LogSink>& sink);
// The console sink (stdout for info, stderr for warnings and errors) is on by default.
void set_console(bool enabled);
} // namespace log

// Appends every line to a file, with its level.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void write(LogLevel level, std::string_view line) override;
    bool is_open() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line written while it is installed; tests and scenario scripts read it.
class LogCapture : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    // Index of the first line containing text at or after `from`, or -1.
    int find(std::string_view text, int from = 0) const;
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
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
