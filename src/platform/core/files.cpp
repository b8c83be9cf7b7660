// Files of the persistent data folder and the atomic write that every save goes through.
#include "platform/core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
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
} // namespace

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
    if (std::string x = env("XDG_DATA_HOME"); !x.empty()) return strip_trailing_slashes(x) + "/tossball";
    std::string home = env("HOME");
    if (home.empty()) home = ".";
    return strip_trailing_slashes(home) + "/.local/share/tossball";
}

std::string path() {
    std::string p = resolve();
    std::error_code ec;
    fs::create_directories(p, ec); // a failure shows up when a file is written there
    return p;
}
} // namespace data_folder

FileResult write_file_atomic(const std::string& path, std::string_view bytes) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return {false, "cannot create a temporary file next to " + path + ": " + std::strerror(errno)};

    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return FileResult{false, std::string(what) + " " + path + ": " + std::strerror(err)};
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
    if (::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return {false, "cannot close " + path + ": " + std::strerror(err)};
    }
    if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return {false, "cannot replace " + path + ": " + std::strerror(err)};
    }
    // Make the rename itself durable.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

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

bool copy_aside(const std::string& path, const std::string& suffix) {
    std::error_code ec;
    fs::copy_file(path, path + suffix, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace engine
