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

void warn_link_replaced(const std::string& path) {
    log::warning("Analytics: " + path +
                 " was a link; it is replaced by a plain file of the data folder (what it led to is "
                 "left as it was)");
}

// Moves a file that has reached `limit` to ".1" (an older ".1" goes), as the log does, so the
// events never take more than two files. Renaming moves a link itself, never what it names.
void rotate_if_full(const std::string& path, int& fd, std::size_t limit, std::size_t adding) {
    struct stat st {};
    if (limit == 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return;
    if (static_cast<std::size_t>(st.st_size) + adding <= limit) return;
    if (std::rename(path.c_str(), (path + ".1").c_str()) != 0) return; // goes on in place
    ::close(fd);
    fd = open_plain_file(path, O_WRONLY | O_APPEND | O_CREAT);
}

// Appends `line` whole or not at all: a write that stops part-way (a full disk) is cut back to
// where the file ended before, so the file only ever holds whole lines. Empty when written,
// else why not.
std::string append_whole(const std::string& path, const std::string& line, std::size_t limit) {
    bool replaced = false;
    int fd = open_plain_file(path, O_WRONLY | O_APPEND | O_CREAT, &replaced);
    if (replaced) warn_link_replaced(path);
    if (fd >= 0) rotate_if_full(path, fd, limit, line.size());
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

// What a start found after the last line end (a line cut off by an older build or a crash inside
// the write), and where it went.
struct CutOff {
    long long bytes = 0; // 0: the file ends with a whole line
    std::string kept_as; // the copy that holds them; empty: ended with a line end in place
};

// The bytes after the last line end are kept aside in a file of their own and taken out, so the
// next event starts a line of its own; the whole lines stay. Should no copy be possible, the
// cut-off line is ended where it is instead: nothing is ever thrown away.
CutOff set_cut_off_line_aside(const std::string& path) {
    CutOff out;
    bool replaced = false;
    const int fd = open_plain_file(path, O_RDWR, &replaced);
    if (replaced) warn_link_replaced(path);
    if (fd < 0) return out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Back from the end, a block at a time, to the last line end.
        std::vector<char> block(4096);
        off_t end = st.st_size;
        off_t keep = 0;
        bool read_ok = true;
        while (end > 0) {
            const off_t from =
                end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
            const ssize_t n = ::pread(fd, block.data(), static_cast<size_t>(end - from), from);
            if (n != end - from) {
                read_ok = false;
                break;
            }
            bool found = false;
            for (ssize_t i = n - 1; i >= 0 && !found; --i)
                if (block[static_cast<size_t>(i)] == '\n') {
                    keep = from + i + 1;
                    found = true;
                }
            if (found) break;
            end = from;
        }
        const off_t tail = st.st_size - keep;
        if (read_ok && tail > 0) {
            out.bytes = tail;
            // A cut-off line is a few hundred bytes; a longer one is ended in place.
            std::string bytes(tail <= (1 << 20) ? static_cast<size_t>(tail) : 0, '\0');
            if (!bytes.empty() && ::pread(fd, bytes.data(), bytes.size(), keep) == tail)
                if (auto copy = keep_bytes_aside(path, ".cut-off", bytes); copy && ::ftruncate(fd, keep) == 0)
                    out.kept_as = *copy;
            if (out.kept_as.empty() && ::pwrite(fd, "\n", 1, st.st_size) != 1) out.bytes = 0;
        }
    }
    ::close(fd);
    return out;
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
    const CutOff cut = set_cut_off_line_aside(path);
    if (cut.bytes > 0 && !cut.kept_as.empty())
        log::warning("Analytics: the last line of " + path + " was cut off; its " +
                     std::to_string(cut.bytes) + " bytes are kept in " + cut.kept_as +
                     " and the whole lines before it stay");
    else if (cut.bytes > 0)
        log::warning("Analytics: the last line of " + path + " was cut off; it is ended where it stands");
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
    if (const std::string why = append_whole(path, line.dump() + '\n', file_limit_); !why.empty())
        log::error("Analytics: cannot append to " + path + " (" + why + "); the event is not recorded");
    log::info(std::string("Analytics progression ") + to_string(status) + ": " + progression);
}

} // namespace engine::sdk
