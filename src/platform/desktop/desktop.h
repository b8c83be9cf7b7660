// The desktop front end: a window with OpenGL, SDL2_mixer sound and screenshots, around a built world.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace engine {
class AudioBackend;
class World;
struct Picture;
} // namespace engine

namespace engine::desktop {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Tossball";
    bool vsync = true;
    // Samples per pixel (held to what the GL offers). At 1, `smooth_edges` smooths the edges in
    // a pass after the frame: as smooth to the eye, and far cheaper on a software renderer.
    int samples = 1;
    bool smooth_edges = true;
    // Written from the last frame shown when run_window returns (empty: none).
    std::string screenshot_on_exit;
    // Stops after that many frames; -1 runs until the window closes or the game quits.
    long long max_frames = -1;
    // Called just before each world frame with the measured frame time; returns the time the frame
    // runs with (a recording keeps it, a replay gives its own). Empty: the measured time.
    std::function<float(float measured)> frame_time;
    // Called after each world frame (drawn and shown).
    std::function<void()> after_frame;
    // False: the window's own input (mouse, fingers, keys, text) does not reach the game; closing
    // and resizing still work. A replay drives the game instead.
    bool live_input = true;
    // Frames per second at most when the screen does not hold the pace; 0 lifts the cap and
    // the wait for the screen (vsync), for measuring.
    int max_fps = 60;
    // The window's icon, a PNG (empty or unreadable: the desktop's default icon).
    std::string icon_png;
    // Shrinks the window (keeping its shape) to fit the display's usable area, the desktop's
    // panels and the window's frame left out, and centres it there. Off: exactly width x height.
    bool fit_to_screen = false;
    // An OpenGL ES 3.0 context and the browser's programs instead of GL 3.3 core (a browser
    // always has them). The environment's TOSSBALL_GLES=1 asks for the same.
    bool gles = false;
    // The tuning done only for a GL that draws on the processor (software_gl.h): unset, on when
    // the GL's renderer names itself a software one; the environment's TOSSBALL_SOFTWARE_GL=1 or
    // 0 forces it either way, and a value here wins over both (for measuring).
    std::optional<bool> software_gl;
};

// Whether a window can be opened here; `why` gets the reason when it cannot.
bool display_available(std::string* why = nullptr);

// The same check, kept up: while one lives SDL's video stays initialised, so a window opened
// meanwhile does not meet the display a second time (tens of milliseconds on X). For a program
// that checks and then opens its window; not to be held across a fork (the child would share the
// display connection).
class DisplayHold {
public:
    DisplayHold();
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;
    bool available() const { return held_; }
    const std::string& why() const { return why_; } // when not available
private:
    bool held_ = false;
    std::string why_;
};

// Puts an SDL2_mixer backend under the world's AudioSystem; what already plays in the world (the
// ambient loop of a scene built first) starts again on it. Without an audio device the game plays
// silently and one line is logged. Safe to call twice; run_window calls it too.
void install_audio(World& world);

// The sound device opened before the world it is for is built (its one line, when there is none,
// comes out first); null without one. Asked once a process.
std::unique_ptr<AudioBackend> open_audio_device();
// Puts a device from open_audio_device() under the world, as install_audio(world) does; a null
// device, or a world that has one already, leaves the world as it is.
void install_audio(World& world, std::unique_ptr<AudioBackend> device);

// Letters a game writes as it goes (scores, counters), which no text holds yet: prepared at every
// size the first screen shows, or only at the smallest of them.
struct LaterText {
    std::string letters;
    bool smallest_only = false;
};

// Rasterises, on the calling thread, the letters the texts of `world`'s screen canvases show at the
// window's size, and the `later` letters the game will write (prepare_glyphs), for the first frame
// of the next window (it then rasterises none of them itself). For the thread that builds the
// world while the window opens; reads the world, changes nothing.
void prepare_texts(World& world, const WindowOptions& window, const std::vector<LaterText>& later = {});

// Opens the window, then runs frames until the window closes, the game asks to quit, max_frames
// have run or before_frame returns false. before_frame runs before every frame, after that
// frame's window events became input (a scenario script's steps go there). Returns 0, or 2
// (with one line on stderr) when no window could be opened.
int run_window(World& world, const WindowOptions& options, std::function<bool(World&)> before_frame = {});

// Writes the last frame shown in the open window as a PNG; false (and a log line) when no
// window is open or the file cannot be written.
bool write_screenshot(const std::string& png_path);
// Resizes the open window as a user dragging its corner would: the world's screen follows when
// the window has taken the size (at a later frame's events). False when no window is open.
bool resize_window(int width, int height);

// A browser page going out of sight and back (the page calls these): hidden, the open window's
// game loses the focus as a phone's application does (a match pauses), runs one frame so that
// takes hold (the page gets none while hidden), and the data folder is synced to the browser's
// storage; shown, the time away does not count as a frame. Without an open window they do nothing.
void page_hidden();
void page_shown();
// The world the open window shows; null without one.
World* shown_world();

// Reads a PNG back into a picture (tests look at screenshots with it); false when it cannot.
bool read_png(const std::string& png_path, Picture& out);

// Milliseconds spent in the last frame, as the window benchmark reports them.
struct FrameTimes {
    double update_ms = 0.0;  // the world's frame without its drawing
    double draw_ms = 0.0;    // building and submitting the GL commands
    double present_ms = 0.0; // copying to the window and swapping (waits for the GPU)
};

// Milliseconds the window's start took, step by step, as the window benchmark reports them.
struct StartTimes {
    double window_ms = 0.0;   // the video system, the window and its GL context
    double renderer_ms = 0.0; // the renderer's programs, targets and caches
    double waited_ms = 0.0;   // the window, ready, waiting for what ran alongside its start
    double audio_ms = 0.0;    // attaching the world: opening the sound device, unless it had one
};

// The open window, for programs that drive the frames themselves (benchmarks, tests).
// One at a time; closing it (destruction) leaves the world as it was, minus the window.
class Session {
public:
    // Null, with `error` set, when no window can be opened.
    static std::unique_ptr<Session> open(World& world, const WindowOptions& options,
                                         std::string* error = nullptr);
    // The window, its GL context and the renderer (its programs compiled and drawn once) before
    // there is a world. `alongside` runs on a thread of its own meanwhile (the game builds its
    // world there: nothing here touches a world or the game), once the video system is up, and
    // has ended when this returns; it runs, on this thread, even when no window opens.
    // attach() a world before the first frame; until then the window is not shown.
    static std::unique_ptr<Session> open_window(const WindowOptions& options, std::string* error = nullptr,
                                                const std::function<void()>& alongside = {});
    virtual ~Session() = default;

    // The world the window shows and feeds: its screen size, input, drawing and sound (a device
    // is opened for it unless it has one). Once; open() does it.
    virtual void attach(World& world) = 0;

    // Window events into the world's input; false once the window was asked to close.
    virtual bool pump_events() = 0;
    // One world frame of dt seconds (drawn inside the frame's render step), then shown.
    virtual void frame(float dt) = 0;
    // Seconds since the last frame was shown, held to the frame cap when vsync is off.
    virtual float wait_next_frame() = 0;
    // Resizes the window as a user dragging its corner would; the world's screen follows at
    // the next pump_events().
    virtual void resize(int width, int height) = 0;
    // Queues a left-button press or release at a window point (window units, origin top-left) as
    // the platform would report it; the next pump_events() takes it in.
    virtual void push_mouse(Vec2 window_point, bool down) = 0;
    virtual FrameTimes last_times() const = 0;
    virtual StartTimes start_times() const = 0;
    virtual bool vsync() const = 0;
    // The window's size in window coordinates when it last was not full screen (F11 and
    // Alt+Enter toggle full screen), for the next start to open at.
    virtual std::pair<int, int> windowed_size() const = 0;
};

// The frames of run_window in a window already open (Session::open_window); `world` is attached
// first.
int run_window(Session& session, World& world, const WindowOptions& options,
               std::function<bool(World&)> before_frame = {});

} // namespace engine::desktop
