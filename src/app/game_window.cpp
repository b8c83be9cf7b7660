// The game's start in a window: the world's build on a thread of its own beside the window's start.
#include "app/game_window.h"

#ifdef TOSSBALL_HAVE_DESKTOP

#include <chrono>
#include <exception>
#include <vector>

#include "app/game_setup.h"
#include "content/assets.h"
#include "platform/audio/audio_backend.h"
#include "platform/desktop/desktop.h"
#include "platform/world.h"

namespace app {

namespace {
const std::vector<engine::desktop::LaterText> kWrittenLater = {{"0123456789", false}, {" fps", true}};
} // namespace

GameWindow open_game_window(engine::World& world, const Options& options,
                            const engine::desktop::WindowOptions& asked_for) {
    engine::desktop::WindowOptions window = asked_for;
    if (window.icon_png.empty()) window.icon_png = content::assets_dir() + "/icon.png";
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    GameWindow out;
    // Before the build starts, so a machine without sound says so first, as it always did; the
    // device goes under the world once it is built (what plays by then starts again on it).
    const auto asked = Clock::now();
    std::unique_ptr<engine::AudioBackend> device = engine::desktop::open_audio_device();
    out.audio_ms = ms(Clock::now() - asked);

    // While the build runs beside the window's start, this thread touches only SDL, GL and the
    // window's own state: not the world, the game's class-wide fields, its save or the random
    // numbers the build draws.
    const auto t0 = Clock::now();
    bool built = false;
    std::exception_ptr failure;
    Clock::time_point built_at = t0;
    std::unique_ptr<engine::desktop::Session> session =
        engine::desktop::Session::open_window(window, &out.error, [&] {
            try {
                built = build_game(world, options);
                // The menu's letters, while the window still makes its programs, with the
                // numbers the HUD writes as it goes and the frame counter's unit.
                if (built) engine::desktop::prepare_texts(world, window, kWrittenLater);
            } catch (...) {
                failure = std::current_exception();
            }
            built_at = Clock::now();
        });
    if (session) out.wait_ms = session->start_times().waited_ms;
    out.build_ms = ms(built_at - t0);
    if (failure) std::rethrow_exception(failure);
    if (!built) {
        out.code = kBadDataExit;
        return out;
    }
    if (!session) {
        out.code = 2;
        return out;
    }
    engine::desktop::install_audio(world, std::move(device));
    session->attach(world);
    out.session = std::move(session);
    return out;
}

} // namespace app

#endif
