// Where the designer data is read from.
#include "content/assets.h"

#include <cstdlib>
#include <filesystem>

#ifndef TOSSBALL_INSTALL_ASSETS
#define TOSSBALL_INSTALL_ASSETS "../share/tossball/assets"
#endif

namespace content {
std::string assets_dir() {
    if (const char* env = std::getenv("TOSSBALL_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A folder holding the scene file, not just any folder of that name.
        for (const auto& candidate :
             {exe.parent_path() / TOSSBALL_INSTALL_ASSETS, exe.parent_path() / "assets"})
            if (std::filesystem::is_regular_file(candidate / "scene.json", ec))
                return candidate.lexically_normal().string();
    }
    return TOSSBALL_ASSETS_DIR;
}
} // namespace content
