// The engine log and its console, file and capture sinks.
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex; // advertising stand-ins may log from their own thread
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool console = true;
};

LogState& state() {
    static LogState s;
    return s;
}
} // namespace

const char* to_string(LogLevel level) {
    switch (level) {
    case LogLevel::info:
        return "info";
    case LogLevel::warning:
        return "warning";
    case LogLevel::error:
        return "error";
    }
    return "info";
}

namespace log {
void write(LogLevel level, std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::FILE* out = level == LogLevel::info ? stdout : stderr;
        if (level == LogLevel::info)
            std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
        else
            std::fprintf(out, "%s: %.*s\n", to_string(level), static_cast<int>(line.size()), line.data());
        std::fflush(out);
    }
    for (const auto& sink : s.sinks)
        sink->write(level, line);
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

void add_sink(std::shared_ptr<LogSink> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void remove_sink(const std::shared_ptr<LogSink>& sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void set_console(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}
} // namespace log

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(LogLevel level, std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "[%s] %.*s\n", to_string(level), static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

void LogCapture::write(LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
}

bool LogCapture::contains(std::string_view text) const {
    return find(text) >= 0;
}

int LogCapture::find(std::string_view text, int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].text.find(text) != std::string::npos) return i;
    return -1;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

ScopedLogCapture::ScopedLogCapture() : capture_(std::make_shared<LogCapture>()) {
    log::add_sink(capture_);
}
ScopedLogCapture::~ScopedLogCapture() {
    log::remove_sink(capture_);
}

} // namespace engine
