// FileAnalytics: the JSON line, the append, the log line; and the current analytics.
#include "platform/sdk/file_analytics.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/world.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::shared_ptr<Analytics> g_analytics;

// Appends `line` whole or not at all: a write that stops part-way (a full disk) is cut back to
// where the file ended before, so the file only ever holds whole lines. Empty when written,
// else why not.
std::string append_whole(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return why;
    }
    std::string why;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!why.empty() && done > 0 && ::ftruncate(fd, before.st_size) != 0)
        why += "; the cut-off line could not be taken back: " + std::string(std::strerror(errno));
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    return why;
}

// A line cut off by an older build or a crash inside the write: everything after the last
// line end goes, the whole lines before it stay. The bytes dropped, 0 when the file is whole.
long long drop_cut_off_line(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    long long dropped = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Back from the end, a block at a time, to the last line end.
        std::vector<char> block(4096);
        off_t end = st.st_size;
        off_t keep = 0;
        bool found = false;
        while (end > 0 && !found) {
            const off_t from =
                end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
            const ssize_t n = ::pread(fd, block.data(), static_cast<size_t>(end - from), from);
            if (n != end - from) break;
            for (ssize_t i = n - 1; i >= 0; --i) {
                if (block[static_cast<size_t>(i)] != '\n') continue;
                keep = from + i + 1;
                found = true;
                break;
            }
            end = from;
        }
        if ((found || end == 0) && keep < st.st_size && ::ftruncate(fd, keep) == 0)
            dropped = st.st_size - keep;
    }
    ::close(fd);
    return dropped;
}
} // namespace

const char* to_string(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::start:
        return "start";
    case ProgressionStatus::complete:
        return "complete";
    case ProgressionStatus::fail:
        return "fail";
    }
    return "start";
}

std::shared_ptr<Analytics> analytics() {
    std::lock_guard lock(g_mutex);
    if (!g_analytics) g_analytics = std::make_shared<FileAnalytics>();
    return g_analytics;
}

void set_analytics(std::shared_ptr<Analytics> sink) {
    std::lock_guard lock(g_mutex);
    g_analytics = sink ? std::move(sink) : std::make_shared<FileAnalytics>();
}

std::string FileAnalytics::file_path() {
    return data_folder::path() + "/" + kFileName;
}

void FileAnalytics::initialize() {
    std::lock_guard lock(mutex_);
    if (initialized_) return;
    initialized_ = true;
    const std::string path = file_path();
    if (const long long dropped = drop_cut_off_line(path); dropped > 0)
        log::warning("Analytics: the last line of " + path + " was cut off; its " + std::to_string(dropped) +
                     " bytes are dropped and the whole lines before it kept");
    log::info("Analytics initialised");
}

bool FileAnalytics::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void FileAnalytics::progression_event(ProgressionStatus status, const std::string& progression) {
    std::lock_guard lock(mutex_);
    if (!initialized_) {
        log::warning("Analytics: event before initialisation dropped: " + progression);
        return;
    }
    const World* world = World::current();
    const nlohmann::json line = {
        {"seq", ++sequence_},
        {"event", "progression"},
        {"status", to_string(status)},
        {"progression", progression},
        {"time", world ? world->time().time : 0.0},
    };
    const std::string path = file_path();
    if (const std::string why = append_whole(path, line.dump() + '\n'); !why.empty())
        log::error("Analytics: cannot append to " + path + " (" + why + "); the event is not recorded");
    log::info(std::string("Analytics progression ") + to_string(status) + ": " + progression);
}

} // namespace engine::sdk
