// What several benchmark programs measure the same way.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/core/files.h"

namespace bench {

// A fresh data folder for the game's saves and log while it lives, removed with what was written
// (a bench run leaves nothing behind).
class DataFolder {
public:
    DataFolder() {
        char dir[] = "/tmp/tossball-bench-XXXXXX";
        const char* made = ::mkdtemp(dir);
        if (!made) {
            std::perror("bench: cannot make a data folder under /tmp");
            std::exit(2);
        }
        path_ = made;
        engine::data_folder::set(path_);
    }
    ~DataFolder() {
        engine::data_folder::set("");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::string path_;
};

// The process's resident memory in MiB, from /proc/self/statm (0 where it cannot be read).
inline double resident_mib() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace bench
