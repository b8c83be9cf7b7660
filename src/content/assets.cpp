// Where the designer data is read from.
#include "content/assets.h"

#include <cstdlib>
#include <filesystem>

namespace content {
// Returns the first folder that qualifies. A non-empty TOSSBALL_ASSETS is taken without checking
// that it exists, the folder beside the executable only if it is a directory; filesystem errors
// there lead on to the built-in path instead of throwing.
std::string assets_dir() {
    if (const char* env = std::getenv("TOSSBALL_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return TOSSBALL_ASSETS_DIR;
}
} // namespace content
