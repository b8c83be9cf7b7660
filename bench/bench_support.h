// What several benchmark programs measure the same way.
#pragma once

#include <cstdio>
#include <unistd.h>

namespace bench {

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
