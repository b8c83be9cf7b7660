// Running a program under a fresh Xvfb display with Mesa's software GL, and reading screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/core/picture.h"

namespace desktop_test {

namespace fs = std::filesystem;
using engine::Color;
using engine::Picture;
using engine::Vec2;

inline bool have_xvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

inline std::string self_path() {
    return fs::read_symlink("/proc/self/exe").string();
}

inline std::string read_text(const fs::path& p);

// Runs `command` under a fresh virtual display with software GL; returns its exit status.
inline int run_under_xvfb(const std::string& env, const std::string& command, const fs::path& log) {
    // Mesa's GL driver is loaded by GLX and unloaded when the display closes, so what it keeps
    // for the process would be reported from a vanished library that no suppression can name;
    // loading it up front keeps it mapped, and lsan.supp names it. The dummy audio driver puts
    // the mixer backend to work without a sound card.
    std::string preload;
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                               "/usr/lib/dri/swrast_dri.so"})
        if (preload.empty() && fs::exists(driver)) preload = std::string(" LD_PRELOAD=") + driver;
    const std::string line =
        "env " + env + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy" + preload +
        " ASAN_OPTIONS=verify_asan_link_order=0 LSAN_OPTIONS=suppressions=" + std::string(TOSSBALL_TEST_DIR) +
        "/desktop/lsan.supp xvfb-run -a -n ";
    // The display's key file is ours, beside the log: left to itself, xvfb-run makes a folder
    // for it and fails the run (exit 5, after the program ended well) when removing that folder
    // does not work out, which a busy machine has shown.
    const fs::path key = log.string() + ".xauth";
    const std::string rest = " -f '" + key.string() + "' -s '-screen 0 1280x1024x24' " + command + " > '" +
                             log.string() + "' 2>&1";
    // Tests run side by side: each starts its search for a free display somewhere else. Two
    // searches can still take the same number at once; the one whose server lost then hands its
    // program a display that refuses it (SDL falls back to no display), and nothing ran: again,
    // from another number.
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int first = 100 + (::getpid() + attempt * 277) % 800;
        status = std::system((line + std::to_string(first) + rest).c_str());
        std::error_code ec;
        fs::remove(key, ec);
        const std::string said = read_text(log);
        if (said.find("no display answered") == std::string::npos &&
            said.find("Xvfb failed to start") == std::string::npos)
            break;
    }
    return status;
}

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels of a picture read from a screenshot, addressed with the origin at the bottom-left like
// the game's screen points.
inline Color at(const Picture& p, float x, float y) {
    return p.pixel(static_cast<int>(x), p.height - 1 - static_cast<int>(y));
}

inline void expect_color(const Picture& p, Vec2 point, Color want, const char* what) {
    const Color got = at(p, point.x, point.y);
    EXPECT_NEAR(got.r, want.r, 0.05f) << what;
    EXPECT_NEAR(got.g, want.g, 0.05f) << what;
    EXPECT_NEAR(got.b, want.b, 0.05f) << what;
}

inline std::size_t distinct_colors(const Picture& p) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 7)
        seen.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    return seen.size();
}

} // namespace desktop_test
