// The game's start in a window: its world is built on a thread of its own while this one opens the
// window, its GL context and the renderer.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class World;
}
namespace engine::desktop {
class Session;
struct WindowOptions;
} // namespace engine::desktop

namespace app {

struct GameWindow {
    // The window with the built world attached; null when `code` is not 0.
    std::unique_ptr<engine::desktop::Session> session;
    int code = 0;          // kBadDataExit: the data files are bad (logged); 2: no window (`error` says why)
    std::string error;     // why no window opened
    double audio_ms = 0.0; // opening the sound device, before the build
    double build_ms = 0.0; // the world's build, on its own thread
    double wait_ms = 0.0;  // how long the window, ready, waited for the world
};

// build_game and Session::open in one, side by side: the log keeps the order it had when they ran
// one after the other (the sound device's line, then the world's lines). Data files found bad
// stop the start as before (`code` kBadDataExit), even when the window opened meanwhile.
GameWindow open_game_window(engine::World& world, const Options& options,
                            const engine::desktop::WindowOptions& window);

} // namespace app
