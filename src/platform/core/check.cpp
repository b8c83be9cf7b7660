// Engine checks: stop in test builds, an error line in release builds.
#include "platform/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace engine {

void report_misuse(std::string_view what) {
    const std::string line = "engine misuse: " + std::string(what);
    if constexpr (kMisuseStops) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        std::abort();
    } else {
        log::error(line);
    }
}

} // namespace engine
