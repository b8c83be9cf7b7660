// The game's own frame (world.step, headless: the whole scene built from assets/, no drawing) in
// this build and in the browser build, the same scene and the same frames: the main menu, and a
// match the bot plays. Built natively and for node (the browser build's TOSSBALL_WEB_NODE tree).
//
//   bench_wasm_vs_native                    this build's figures
//   bench_wasm_vs_native --against FILE.js  also runs the node build of this program, and prints
//                                           the wasm build's time per frame over this build's
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "bench_support.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/world.h"

namespace {

// Microseconds a frame over `frames` frames, after `warm` frames into the state measured.
double frame_us(bool play, int warm, int frames) {
    bench::DataFolder data;
    engine::random::seed(7);
    engine::World world;
    app::Options options;
    options.headless = true;
    app::build_game(world, options);
    if (play) world.add_subsystem<app::Autoplay>(3.0f, 7);
    for (int i = 0; i < warm; ++i)
        world.step(1.0f / 60);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        world.step(1.0f / 60);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

struct Figures {
    double menu = 0.0, match = 0.0;
};

Figures measure() {
    engine::log::set_console(false);
    Figures f;
    // The best of three: the least disturbed by the rest of the machine.
    for (int run = 0; run < 3; ++run) {
        const double menu = frame_us(false, 60, 3000), match = frame_us(true, 600, 6000);
        f.menu = run == 0 ? menu : std::min(f.menu, menu);
        f.match = run == 0 ? match : std::min(f.match, match);
    }
    engine::log::set_console(true);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const Figures here = measure();
    std::printf("frame_us menu %.2f match %.2f\n", here.menu, here.match);
    if (argc == 3 && !std::strcmp(argv[1], "--against")) {
        const std::string command = std::string("node --no-experimental-fetch '") + argv[2] + "'";
        FILE* out = ::popen(command.c_str(), "r");
        Figures wasm;
        char line[256] = {};
        bool read = false;
        while (out && std::fgets(line, sizeof line, out))
            read |= std::sscanf(line, "frame_us menu %lf match %lf", &wasm.menu, &wasm.match) == 2;
        if (out) ::pclose(out);
        if (!read) {
            std::fprintf(stderr, "bench_wasm_vs_native: no figures from %s\n", command.c_str());
            return 2;
        }
        std::printf("wasm frame_us menu %.2f match %.2f\n", wasm.menu, wasm.match);
        std::printf("wasm / native: menu %.2fx, match %.2fx\n", wasm.menu / here.menu,
                    wasm.match / here.match);
    }
    return 0;
}
