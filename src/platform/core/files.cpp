// Files of the persistent data folder and the atomic write that every save goes through.
//
// Sections: the folder's path; temporaries (whose, how old); late flushes (FlushHold's waiting
// files); the atomic write; data_folder; write_file_atomic and FlushHold; reading, stale
// temporaries and copies kept aside.
#include "platform/core/files.h"

#include "platform/core/log.h"
#include "platform/core/save_trouble.h"
#include "platform/core/web_storage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// ---- the folder's path ----

std::mutex g_folder_mutex;
std::string g_folder_override;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string strip_trailing_slashes(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

constexpr std::string_view kTempMarker = ".tmp-";
constexpr int kTempRandomChars = 6; // mkstemp's XXXXXX
// ---- temporaries ----

// A save writes a few hundred bytes; a temporary this old is left over whoever made it.
constexpr auto kTempOldEnough = std::chrono::minutes(10);

// The process id in one of our temporaries' names: ".NAME.tmp-PID-XXXXXX". Zero for a name in
// the older pattern without one (".NAME.tmp-XXXXXX"), nothing for a name that is not ours.
std::optional<long> temporary_writer(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    const size_t marker = name.rfind(kTempMarker);
    if (marker == std::string::npos || marker < 2) return std::nullopt;
    const std::string tail = name.substr(marker + kTempMarker.size());
    auto random_part = [](std::string_view part) {
        if (part.size() != kTempRandomChars) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (random_part(tail)) return 0;
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || dash == 0 || !random_part(std::string_view(tail).substr(dash + 1)))
        return std::nullopt;
    long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(tail[i])) || pid > 100000000) return std::nullopt;
        pid = pid * 10 + (tail[i] - '0');
    }
    return pid;
}

bool process_running(long pid) {
    // One game to a page, whose files are its own until they are synced: a temporary found at the
    // start was left by a page that was closed while saving.
    if (web::in_page()) return false;
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// ---- late flushes ----

// The flush holds (FlushHold) and the files written under them whose flush waits.
std::mutex g_hold_mutex;
int g_holds = 0;
std::vector<std::string> g_waiting;

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

void flush_folder(const fs::path& dir) {
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Flushes files that were renamed into place unflushed, then their folders. A file gone or
// replaced since then is left: whatever replaced it was flushed by its own write.
void flush_late(const std::vector<std::string>& paths) {
    std::vector<fs::path> folders;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::fsync(fd) != 0) {
            const std::string why = std::strerror(errno);
            log::error("File " + path + " could not be flushed to the disk: " + why);
            save_trouble::report(why);
        }
        ::close(fd);
        fs::path dir = folder_of(fs::path(path));
        if (std::find(folders.begin(), folders.end(), dir) == folders.end())
            folders.push_back(std::move(dir));
    }
    for (const fs::path& dir : folders)
        flush_folder(dir);
}

// ---- the atomic write ----

// `may_wait`: a file that does not exist yet may have its flush wait for the end of a hold.
FileResult write_file(const std::string& path, std::string_view bytes, bool may_wait) {
    const fs::path target(path);
    const fs::path dir = folder_of(target);
    bool late = false;
    if (may_wait) {
        std::lock_guard lock(g_hold_mutex);
        std::error_code ec;
        late = g_holds > 0 && !fs::exists(target, ec) && !ec;
    }
    std::string tmpl = (dir / ("." + target.filename().string() + std::string(kTempMarker) +
                               std::to_string(::getpid()) + "-XXXXXX"))
                           .string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        return {false, "cannot create a temporary file next to " + path + ": " + why, why};
    }

    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return FileResult{false, std::string(what) + " " + path + ": " + std::strerror(err),
                          std::strerror(err)};
    };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0) return fail("cannot set the mode of");
    if (!late && ::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return {false, "cannot close " + path + ": " + std::strerror(err), std::strerror(err)};
    }
    if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return {false, "cannot replace " + path + ": " + std::strerror(err), std::strerror(err)};
    }
    if (late) {
        {
            std::lock_guard lock(g_hold_mutex);
            if (g_holds > 0) {
                g_waiting.push_back(path);
                return {true, {}};
            }
        }
        // The hold ended while this was written.
        flush_late({path});
        return {true, {}};
    }
    // Make the rename itself durable.
    flush_folder(dir);
    return {true, {}};
}
} // namespace

// ---- data_folder ----

namespace data_folder {
void set(std::string path) {
    std::lock_guard lock(g_folder_mutex);
    g_folder_override = strip_trailing_slashes(std::move(path));
}

std::string resolve() {
    {
        std::lock_guard lock(g_folder_mutex);
        if (!g_folder_override.empty()) return g_folder_override;
    }
    if (std::string d = env("TOSSBALL_DATA_DIR"); !d.empty()) return strip_trailing_slashes(d);
    if (web::in_page()) return "/data"; // the page mounts the browser's storage there
    if (std::string x = env("XDG_DATA_HOME"); !x.empty()) return strip_trailing_slashes(x) + "/tossball";
    std::string home = env("HOME");
    if (home.empty()) home = ".";
    return strip_trailing_slashes(home) + "/.local/share/tossball";
}

bool resolves_to(std::string_view folder) {
    {
        std::lock_guard lock(g_folder_mutex);
        if (!g_folder_override.empty()) return g_folder_override == folder;
    }
    return resolve() == folder;
}

std::string path() {
    std::string p = resolve();
    std::error_code ec;
    fs::create_directories(p, ec); // a failure shows up when a file is written there
    return p;
}

FileResult prepare() {
    const std::string folder = resolve();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        return {false, "the data folder " + folder + " cannot be created (" + ec.message() + ")",
                ec.message()};

    if (const int removed = remove_stale_temporaries(folder); removed > 0)
        log::info("Removed " + std::to_string(removed) + " unfinished save file(s) left in " + folder +
                  " by a game that was stopped while saving");

    // Written and flushed through the same path as every save, and about as big as the largest
    // of them: a folder that takes this takes the saves, and a full disk or a file size limit
    // that would refuse them refuses it here already.
    constexpr size_t kProbeBytes = 1024;
    const std::string probe = folder + "/.write-check";
    // Never held (see FlushHold): the flush is what this checks.
    const FileResult written = write_file(probe, std::string(kProbeBytes, '\0'), false);
    fs::remove(probe, ec);
    if (!written.ok)
        return {false, "the data folder " + folder + " cannot be written (" + written.error + ")",
                written.reason};
    return {true, {}};
}
} // namespace data_folder

// ---- write_file_atomic and FlushHold ----

FileResult write_file_atomic(const std::string& path, std::string_view bytes) {
    FileResult written = write_file(path, bytes, true);
    // In a browser page the file is in memory until the folder reaches the browser's storage.
    if (written.ok) web::sync_data_folder();
    return written;
}

FlushHold::FlushHold() {
    std::lock_guard lock(g_hold_mutex);
    ++g_holds;
}

FlushHold::~FlushHold() {
    end();
    if (flusher_.joinable()) flusher_.join();
}

void FlushHold::end() {
    if (ended_) return;
    ended_ = true;
    std::vector<std::string> paths;
    {
        std::lock_guard lock(g_hold_mutex);
        if (--g_holds == 0) paths.swap(g_waiting);
    }
    if (paths.empty()) return;
    auto job = [paths = std::move(paths)] { flush_late(paths); };
#if defined(__EMSCRIPTEN__)
    job(); // no threads in a browser build
#else
    try {
        flusher_ = std::thread(job);
    } catch (const std::system_error&) {
        job(); // no thread to be had: flushed here and now
    }
#endif
}

size_t FlushHold::waiting() {
    std::lock_guard lock(g_hold_mutex);
    return g_waiting.size();
}

// ---- reading, stale temporaries and copies kept aside ----

std::optional<std::string> read_file(const std::string& path, std::uintmax_t max_bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > max_bytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return data;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

int remove_stale_temporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const std::optional<long> writer = temporary_writer(name);
        if (!writer || !entry.is_regular_file(ec)) continue;
        // A game that is still running may be writing this one this very moment.
        const auto written = entry.last_write_time(ec);
        if (process_running(*writer) && !ec && now - written < kTempOldEnough) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

int open_plain_file(const std::string& path, int flags, bool* replaced) {
    if (replaced) *replaced = false;
    flags |= O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = ::open(path.c_str(), flags, 0644);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int err = errno;
                ::close(fd);
                errno = err;
                return -1;
            }
            if (S_ISREG(st.st_mode) && st.st_nlink <= 1) return fd;
            ::close(fd);
            if (!S_ISREG(st.st_mode)) {
                errno = EINVAL; // a folder, a pipe, a device: not ours to replace
                return -1;
            }
            // A second name of a file that may live outside the folder: this name goes.
        } else if (errno != ELOOP) {
            return -1;
        }
        // ELOOP: the last part is a symbolic link. unlink() takes out the link, never what it names.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
        if (replaced) *replaced = true;
        if (!(flags & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
        flags |= O_EXCL; // the new name is ours only if nobody put a link there meanwhile
    }
    errno = ELOOP;
    return -1;
}

std::optional<std::string> keep_aside(const std::string& path, const std::string& suffix) {
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) return std::nullopt;
    return keep_bytes_aside(path, suffix, *bytes);
}

std::optional<std::string> keep_bytes_aside(const std::string& path, const std::string& suffix,
                                            std::string_view bytes_kept) {
    constexpr int kMostCopies = 1000;
    const std::optional<std::string> bytes = std::string(bytes_kept);
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string copy = path + suffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        // O_EXCL: the name is ours only if nobody, not even another game, has taken it meanwhile.
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST) return std::nullopt;
            std::error_code ec;
            if (!fs::is_symlink(copy, ec) && read_file(copy) == bytes) return copy;
            continue;
        }
        size_t done = 0;
        bool ok = true;
        while (ok && done < bytes->size()) {
            const ssize_t n_written = ::write(fd, bytes->data() + done, bytes->size() - done);
            if (n_written < 0 && errno == EINTR) continue;
            ok = n_written > 0;
            if (ok) done += static_cast<size_t>(n_written);
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (ok) return copy;
        ::unlink(copy.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace engine
