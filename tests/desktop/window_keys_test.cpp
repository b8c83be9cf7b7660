// The window's own keys under Xvfb: F11 and Alt+Enter switch to full screen and back, and the
// size the next start opens at stays the windowed one.
//
// The parent test re-runs this executable under xvfb-run with only the child test selected; the
// child presses the keys as SDL reports them (events pushed into its queue) and reads the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/desktop/desktop.h"
#include "platform/world.h"
#include "xvfb_run.h"

using namespace engine;
using namespace desktop_test;

namespace {

constexpr const char* kChildFlag = "TOSSBALL_WINDOW_KEYS_CHILD";

struct Press {
    const char* what;
    SDL_Keycode key;
    Uint16 mod;
    bool switches;
};

void push_key(SDL_Window* window, const Press& p) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = p.key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(p.key);
        e.key.keysym.mod = p.mod;
        SDL_PushEvent(&e);
    }
}

bool is_full(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

} // namespace

TEST(WindowKeysChild, FullScreenAndBackKeepTheWindowedSize) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs inside the window keys test";
    World world;
    std::string error;
    auto session = desktop::Session::open(world, {}, &error);
    ASSERT_TRUE(session) << error;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display), 0);
    ASSERT_GT(display.w, 700);

    // Frames until the window is in the state asked for (the X server answers in its own time).
    const auto settle = [&](bool full, std::pair<int, int> size) {
        for (int i = 0; i < 200; ++i) {
            session->pump_events();
            session->frame(1.0f / 60.0f);
            if (is_full(window) == full && world.screen().width == size.first &&
                world.screen().height == size.second)
                return true;
            SDL_Delay(10);
        }
        return false;
    };
    // Dragged to a size of its own first: that is the one to come back to, not the opening one.
    const std::pair<int, int> windowed{600, 700}, screen{display.w, display.h};
    session->resize(windowed.first, windowed.second);
    ASSERT_TRUE(settle(false, windowed));

    const Press presses[] = {
        {"F11", SDLK_F11, KMOD_NONE, true},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, true},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, true},
        {"Enter alone is the game's", SDLK_RETURN, KMOD_NONE, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        push_key(window, p);
        if (!p.switches) {
            EXPECT_FALSE(settle(true, screen)) << "stays windowed";
            EXPECT_TRUE(settle(false, windowed));
            continue;
        }
        EXPECT_TRUE(settle(true, screen)) << "full screen: the game draws on the whole display; now "
                                          << world.screen().width << "x" << world.screen().height;
        EXPECT_EQ(session->windowed_size(), windowed) << "what a close now would remember";
        push_key(window, p);
        EXPECT_TRUE(settle(false, windowed))
            << "back at the earlier size; now " << world.screen().width << "x" << world.screen().height;
        // A few more frames: late size events of the full screen must not be taken for the window's.
        for (int i = 0; i < 10; ++i) {
            session->pump_events();
            session->frame(1.0f / 60.0f);
        }
        EXPECT_EQ(session->windowed_size(), windowed) << "the display's size is not remembered";
    }
}

TEST(WindowKeys, F11AndAltEnterSwitchFullScreenAndBackKeepingTheWindowedSize) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_window_keys_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int status =
        run_under_xvfb(std::string(kChildFlag) + "=1",
                       "'" + self_path() + "' --gtest_filter=WindowKeysChild.*", dir / "child.log");
    const std::string log = read_text(dir / "child.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("[  SKIPPED ]"), std::string::npos) << log;
    fs::remove_all(dir);
}
