// The window session: SDL window and GL context, the frame hook, pacing, and the public entry points.
//
// Sections: the display (quiet probes, the video system); the render hook; DesktopSession; entry
// points (display check, audio, opening, run_window, texts prepared ahead, screenshots, resizing).
#include "platform/desktop/gl.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fcntl.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/compat.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/picture.h"
#include "platform/core/web_storage.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_mapping.h"
#include "platform/desktop/mixer_audio_backend.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/software_gl.h"
#include "platform/desktop/text_atlas.h"
#include "platform/render/camera.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine::desktop {

namespace {

// ---- the display ----

using Clock = std::chrono::steady_clock;

// Bytes of paintings let go of that are worth giving back to the system.
constexpr std::size_t kTrimAfterLetGo = std::size_t{512} << 10;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The system libraries under SDL (the sound servers, the display probes) write their own
// complaints to stderr when there is no device; the game reports the outcome in one line of its
// own instead, so those calls run with stderr sent to /dev/null.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// SDL falls back to drivers that draw nowhere when there is no display; those count as a
// display only when asked for by name (SDL_VIDEODRIVER), never by accident.
bool init_video(std::string* why) {
    int failed = 0;
    {
        QuietStderr quiet;
        failed = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (failed != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool nowhere = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") ||
                                    !std::strcmp(driver, "evdev"));
    if (!nowhere || (asked && !std::strcmp(asked, driver))) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (why) *why = std::string("no display answered (SDL fell back to its \"") + driver + "\" video driver)";
    return false;
}

// While a window is being made, up to its GL context, its thread (loading the GL driver above
// all) keeps a processor busy: work beside it that only needs a free one waits for the context.
class WindowMaking {
public:
    void begin() {
        const std::lock_guard lock(lock_);
        ++making_;
    }
    void end() {
        {
            const std::lock_guard lock(lock_);
            --making_;
        }
        made_.notify_all();
    }
    void wait() {
        std::unique_lock lock(lock_);
        made_.wait(lock, [this] { return making_ == 0; });
    }

private:
    std::mutex lock_;
    std::condition_variable made_;
    int making_ = 0;
};

WindowMaking& window_making() {
    static WindowMaking making;
    return making;
}

bool wants_gles(const WindowOptions& options) {
#if defined(__EMSCRIPTEN__)
    (void)options;
    return true;
#else
    const char* asked = std::getenv("TOSSBALL_GLES");
    return options.gles || (asked && !std::strcmp(asked, "1"));
#endif
}

// ---- the render hook ----

class DesktopSession;

// Lives in the world, which may outlive the window: it holds no GL itself and draws only while
// a session is attached.
class WindowRenderHook : public Subsystem {
public:
    DesktopSession* session = nullptr;
    void render(World& world) override;
};

// ---- DesktopSession ----

DesktopSession* g_open = nullptr;

class DesktopSession : public Session {
public:
    explicit DesktopSession(const WindowOptions& options) : options_(options) {}
    ~DesktopSession() override;

    bool start(std::string* error, const std::function<void()>& alongside);
    void attach(World& world) override;
    bool pump_events() override;
    void frame(float dt) override;
    float wait_next_frame() override;
    void resize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }
    void push_mouse(Vec2 window_point, bool down) override;
    FrameTimes last_times() const override { return times_; }
    StartTimes start_times() const override { return start_times_; }
    bool vsync() const override { return vsync_; }
    std::pair<int, int> windowed_size() const override { return windowed_; }

    void draw_now();
    bool screenshot(const std::string& path);
    World* world() const { return world_; }

private:
    void refresh_sizes();
    void set_icon();
    void fit_to_screen();
    void toggle_fullscreen();

    World* world_ = nullptr; // from attach(), before the first frame
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    InputMapping input_;
    WindowRenderHook* hook_ = nullptr;
    int drawable_w_ = 0, drawable_h_ = 0, window_w_ = 0, window_h_ = 0;
    bool vsync_ = false;
    bool video_ = false;
    bool fullscreen_ = false;
    std::pair<int, int> windowed_{0, 0};
    FrameTimes times_;
    StartTimes start_times_;
    double draw_ms_ = 0.0;
    Clock::time_point last_shown_ = Clock::now();
    int fast_frames_ = 0;
    bool trimmed_ = false;
    std::size_t let_go_bytes_ = 0;
    // Held over the first frame: a new player's first files are written then, and the picture
    // need not wait for their flush to the disk.
    std::optional<FlushHold> first_flushes_;
    friend class WindowRenderHook;
};

void WindowRenderHook::render(World&) {
    if (session) session->draw_now();
}

bool DesktopSession::start(std::string* error, const std::function<void()>& alongside) {
    const auto t0 = Clock::now();
    std::string why;
    if (!init_video(&why)) {
        if (alongside) alongside();
        if (error) *error = "cannot open a window: " + why;
        return false;
    }
    video_ = true;
    // From here on nothing in the start sends stderr elsewhere (init_video does, for a moment), so
    // what `alongside` logs reaches the terminal.
    compat::jthread beside;
    // Declared after the thread, so on any way out it is over before the thread is joined.
    struct Making {
        bool on = true;
        Making() { window_making().begin(); }
        ~Making() { done(); }
        void done() {
            if (on) window_making().end();
            on = false;
        }
    } making;
    const auto made = [&] { making.done(); };
#if defined(__EMSCRIPTEN__)
    // No threads in the page: what runs alongside runs here, once the context is made.
    const auto join = [&] {
        made();
        if (!alongside) return;
        const auto ready = Clock::now();
        alongside();
        start_times_.waited_ms = ms_between(ready, Clock::now());
    };
#else
    if (alongside) beside = compat::jthread(alongside);
    const auto join = [&] {
        made();
        if (!beside.joinable()) return;
        const auto ready = Clock::now();
        beside.join();
        start_times_.waited_ms = ms_between(ready, Clock::now());
    };
#endif
    // The first press on a window that is not in front is a touch like any other, as on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const bool es = wants_gles(options_);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#if defined(__EMSCRIPTEN__)
    // The page sizes the canvas (its CSS size times a capped pixel ratio) and the window follows
    // it every frame (refresh_sizes); SDL, told the window is not resizable, leaves it alone.
    int canvas_w = 0, canvas_h = 0;
    emscripten_get_canvas_element_size("#canvas", &canvas_w, &canvas_h);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
#else
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
#endif
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
#if defined(__EMSCRIPTEN__)
    if (window_ && canvas_w > 0 && canvas_h > 0)
        emscripten_set_canvas_element_size("#canvas", canvas_w, canvas_h);
#endif
    if (!window_) {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + ")";
        join();
        return false;
    }
    windowed_ = {options_.width, options_.height};
    set_icon();
    if (options_.fit_to_screen) fit_to_screen();
    context_ = SDL_GL_CreateContext(window_);
    made();
    if (!context_) {
        if (error)
            *error = std::string(es ? "no OpenGL ES 3.0 context (" : "no OpenGL 3.3 core context (") +
                     SDL_GetError() + ")";
        join();
        return false;
    }
    set_gl_is_es(es);
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        log::info(std::string("GL context: ") + version);
    const auto* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = software_gl_tuning(options_.software_gl, renderer_name ? renderer_name : "");
    log::info(std::string("GL renderer: ") + (renderer_name ? renderer_name : "unknown") +
              (software ? " (tuned for a software renderer)" : ""));
    SDL_GL_MakeCurrent(window_, context_);
    vsync_ = options_.vsync && options_.max_fps > 0 && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    const auto t1 = Clock::now();
    renderer_ = std::make_unique<Renderer>();
    const bool drawn = renderer_->init(options_.samples, options_.smooth_edges, software, error);
    start_times_.window_ms = ms_between(t0, t1);
    start_times_.renderer_ms = ms_between(t1, Clock::now());
    join();
    if (!drawn) return false;
    // The build (and the letters it prepared) is over by now.
    renderer_->take_prepared_texts();
    // SDL starts with text input on; it follows the focused field from here.
    SDL_StopTextInput();
    g_open = this;
    return true;
}

void DesktopSession::attach(World& world) {
    if (world_) return;
    world_ = &world;
    const auto t0 = Clock::now();
    input_.overlay_showing = [] {
        auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
        return network && network->showing().has_value();
    };
    input_.overlay_press = [this](Vec2 p) {
        auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
        if (!network) return false;
        const auto ad = network->showing();
        if (!ad || !ad->can_close() || !advert_close_button(drawable_w_, drawable_h_).contains(p))
            return true;
        if (network->close()) world_->input().record_action("ad close");
        return true;
    };

    // World canvases follow the main camera unless the game set its own projection.
    UiSystem& ui = world.service<UiSystem>();
    if (!ui.world_to_screen())
        ui.set_world_to_screen([](const Component& c, Vec3 p) -> std::optional<Vec2> {
            const auto* camera = dynamic_cast<const Camera*>(&c);
            return camera ? camera->world_to_screen_visible(p) : std::nullopt;
        });
    install_audio(world);
    start_times_.audio_ms = ms_between(t0, Clock::now());
    hook_ = &world.service<WindowRenderHook>();
    hook_->session = this;
    // Shown once there is a world to draw: a start stopped by bad data files shows no window.
    SDL_ShowWindow(window_);
    refresh_sizes();
}

DesktopSession::~DesktopSession() {
    if (g_open == this) g_open = nullptr;
    if (hook_) hook_->session = nullptr;
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopSession::set_icon() {
    if (options_.icon_png.empty()) return;
    SDL_Surface* icon = IMG_Load(options_.icon_png.c_str());
    if (!icon) {
        log::debug("no window icon: " + options_.icon_png + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// A window taller than the screen would be placed partly above it, its title bar out of reach.
void DesktopSession::fit_to_screen() {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // The frame is known once a window manager has framed the window, which a hidden one may not
    // be yet: a title bar's worth is left free then.
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed =
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top + bottom > 0;
    if (!framed) top = 40;
    const int room_w = usable.w - left - right, room_h = usable.h - top - bottom;
    const double scale = std::min(
        {1.0, static_cast<double>(room_w) / options_.width, static_cast<double>(room_h) / options_.height});
    const int w = std::max(64, static_cast<int>(options_.width * scale));
    const int h = std::max(64, static_cast<int>(options_.height * scale));
    if (w != options_.width || h != options_.height) {
        log::info("the window is " + std::to_string(w) + "x" + std::to_string(h) + " to fit the screen's " +
                  std::to_string(usable.w) + "x" + std::to_string(usable.h));
        SDL_SetWindowSize(window_, w, h);
        windowed_ = {w, h};
    }
    // A known frame is allowed for by SDL, which places the window's inside; an unknown one is
    // the window manager's to add, which places the frame where the window was asked to go.
    const int x = usable.x + (framed ? left : 0) + std::max(0, room_w - w) / 2;
    const int y = usable.y + (framed ? top : 0) + std::max(0, room_h - h) / 2;
    SDL_SetWindowPosition(window_, x, y);
}

void DesktopSession::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning(std::string("cannot switch full screen: ") + SDL_GetError());
        fullscreen_ = !fullscreen_;
        return;
    }
#if !defined(__EMSCRIPTEN__)
    // Without a window manager to put the window back, it would stay the display's size and be
    // remembered so for the next start.
    if (!fullscreen_ && windowed_.first > 0) SDL_SetWindowSize(window_, windowed_.first, windowed_.second);
#endif
    log::info(fullscreen_ ? "full screen" : "windowed");
}

void DesktopSession::refresh_sizes() {
    SDL_GetWindowSize(window_, &window_w_, &window_h_);
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full && !fullscreen_ && window_w_ > 0 && window_h_ > 0) windowed_ = {window_w_, window_h_};
#if defined(__EMSCRIPTEN__)
    // The canvas's drawing buffer, as the page last sized it; SDL's mouse positions stay in its
    // window units and its fingers in fractions of the canvas, which the mapping scales from.
    emscripten_get_canvas_element_size("#canvas", &drawable_w_, &drawable_h_);
#else
    SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
#endif
    input_.set_sizes(window_w_, window_h_, drawable_w_, drawable_h_);
    if (!world_) return;
    // The game reads the screen in drawable pixels, the same ones touches come in.
    world_->screen().width = drawable_w_;
    world_->screen().height = drawable_h_;
}

bool DesktopSession::pump_events() {
    if (!world_) return true;
    refresh_sizes();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refresh_sizes();
        if (!options_.live_input && e.type != SDL_QUIT) continue;
        // F11 and Alt+Enter are the window's: full screen and back; the game sees neither key.
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool alt_enter =
                (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if (key == SDLK_F11 || alt_enter) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) toggle_fullscreen();
                continue;
            }
        }
        open = input_.handle(*world_, e) && open;
    }
    input_.follow_focus(*world_);
    return open;
}

void DesktopSession::push_mouse(Vec2 window_point, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(window_point.x);
    e.button.y = static_cast<Sint32>(window_point.y);
    SDL_PushEvent(&e);
}

void DesktopSession::draw_now() {
    const auto t0 = Clock::now();
    renderer_->draw(*world_, drawable_w_, drawable_h_);
    draw_ms_ += ms_between(t0, Clock::now());
}

void DesktopSession::frame(float dt) {
    if (!world_) return;
    draw_ms_ = 0.0;
    if (!trimmed_) first_flushes_.emplace();
    const auto t0 = Clock::now();
    world_->step(dt);
    const auto t1 = Clock::now();
    renderer_->present(drawable_w_, drawable_h_);
    SDL_GL_SwapWindow(window_);
    const auto t2 = Clock::now();
    times_ = {ms_between(t0, t1) - draw_ms_, draw_ms_, ms_between(t1, t2)};
    // Loading and the first draw (the shaders' compiling above all) free much more than the frames
    // after them ever take again: what the allocator holds free goes back once. So does a frame
    // that let go of paintings kept since loading (the shop's first showing): made on the loading
    // thread, their bytes would stay with its allocator arena, resident (bench_painted_vs_pages).
    let_go_bytes_ += renderer_->take_let_go_bytes();
    if (!trimmed_ || let_go_bytes_ >= kTrimAfterLetGo) {
        let_go_bytes_ = 0;
        if (!trimmed_) first_flushes_->end();
        trimmed_ = true;
#if defined(__GLIBC__)
        ::malloc_trim(0);
#endif
    }
    input_.follow_focus(*world_);
}

float DesktopSession::wait_next_frame() {
    auto now = Clock::now();
    // A swap interval the driver accepted but does not keep (a virtual display) shows as frames
    // far quicker than any screen refreshes; from then on the cap holds the pace instead.
    if (vsync_ && now - last_shown_ < std::chrono::milliseconds(8)) ++fast_frames_;
    const bool capped = options_.max_fps > 0 && (!vsync_ || fast_frames_ > 30);
    const auto cap = std::chrono::microseconds(1000000 / std::max(1, options_.max_fps));
    if (capped && now - last_shown_ < cap) {
        std::this_thread::sleep_until(last_shown_ + cap);
        now = Clock::now();
    }
    const float dt = std::chrono::duration<float>(now - last_shown_).count();
    last_shown_ = now;
    return dt;
}

bool DesktopSession::screenshot(const std::string& path) {
    if (!world_) return false;
    if (!renderer_->has_frame()) draw_now();
    Picture frame;
    if (!renderer_->read_frame(frame)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height,
                                                              32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log::warning("cannot write the screenshot " + path + ": " + IMG_GetError());
    return ok;
}

} // namespace

// ---- entry points ----

DisplayHold::DisplayHold() {
    held_ = init_video(&why_);
}

DisplayHold::~DisplayHold() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool display_available(std::string* why) {
    const DisplayHold hold;
    if (!hold.available() && why) *why = hold.why();
    return hold.available();
}

std::unique_ptr<AudioBackend> open_audio_device() {
    // Asked once a process: a machine without sound says so once, not at every window.
    static bool tried_and_failed = false;
    if (tried_and_failed) return nullptr;
    std::string error;
    std::unique_ptr<MixerAudioBackend> backend;
    {
        QuietStderr quiet;
        backend = MixerAudioBackend::open(&error);
    }
    if (!backend) {
        tried_and_failed = true;
        log::info("no audio device (" + error + "); the game plays silently");
    }
    return backend;
}

void install_audio(World& world) {
    if (!AudioSystem::of(world).headless()) return; // a device backend is in already
    install_audio(world, open_audio_device());
}

void install_audio(World& world, std::unique_ptr<AudioBackend> device) {
    AudioSystem& audio = AudioSystem::of(world);
    if (!device || !audio.headless()) return;
    audio.set_backend(std::move(device));
    // Voices started on the silent backend were forgotten with it: what is still playing in game
    // time (the ambient loop, when the scene was built first) starts again on the device.
    for (AudioSource* source : world.scene().find_objects_of_type<AudioSource>())
        if (source->is_playing()) source->play();
}

std::unique_ptr<Session> Session::open_window(const WindowOptions& options, std::string* error,
                                              const std::function<void()>& alongside) {
    if (g_open) {
        if (alongside) alongside();
        if (error) *error = "a window is open already";
        return nullptr;
    }
    auto session = std::make_unique<DesktopSession>(options);
    if (!session->start(error, alongside)) return nullptr;
    return session;
}

std::unique_ptr<Session> Session::open(World& world, const WindowOptions& options, std::string* error) {
    auto session = open_window(options, error);
    if (session) session->attach(world);
    return session;
}

int run_window(World& world, const WindowOptions& options, std::function<bool(World&)> before_frame) {
    std::string error;
    std::unique_ptr<Session> session = Session::open(world, options, &error);
    if (!session) {
        std::fprintf(stderr, "tossball: %s; use --headless to play without a window\n", error.c_str());
        return 2;
    }
    return run_window(*session, world, options, std::move(before_frame));
}

#if defined(__EMSCRIPTEN__)
namespace {

// A browser calls the page back for each frame it shows (requestAnimationFrame): the loop below
// is that callback, and run_window never returns to its caller, whose frame (the world, the
// session) stays as it is while the page lives.
struct PageLoop {
    Session* session = nullptr;
    World* world = nullptr;
    WindowOptions options;
    std::function<bool(World&)> before_frame;
    long long frames = 0;
    double last_ms = 0.0;
    bool over = false;
};
PageLoop* g_page = nullptr;

EM_JS(void, tossball_first_frame_js, (), {
    if (typeof Module.tossballFirstFrame == "function") Module.tossballFirstFrame();
});

void end_page_loop(PageLoop& loop, const char* why) {
    loop.over = true;
    emscripten_cancel_main_loop();
    log::info(std::string("the game has stopped (") + why + "); reload the page to play again");
    web::sync_data_folder();
}

void page_frame(PageLoop& loop, float dt) {
    if (loop.over) return;
    if (loop.options.max_frames >= 0 && loop.frames >= loop.options.max_frames)
        return end_page_loop(loop, "its frames have run");
    if (!loop.session->pump_events()) return end_page_loop(loop, "the page is closing");
    if (loop.before_frame && !loop.before_frame(*loop.world)) return end_page_loop(loop, "asked to stop");
    if (loop.world->quit_requested()) return end_page_loop(loop, "asked to quit");
    if (loop.options.frame_time) dt = loop.options.frame_time(dt);
    loop.session->frame(dt);
    if (loop.options.after_frame) loop.options.after_frame();
    if (++loop.frames == 1) tossball_first_frame_js();
}

void page_callback(void* arg) {
    auto& loop = *static_cast<PageLoop*>(arg);
    const double now = emscripten_get_now();
    const float dt = loop.frames == 0 ? 1.0f / 60.0f : static_cast<float>((now - loop.last_ms) / 1000.0);
    loop.last_ms = now;
    page_frame(loop, dt);
}

} // namespace
#endif

void page_hidden() {
    if (!g_open || !g_open->world()) return;
    // As a phone does when the game goes to the background: the match pauses (the pause menu reads
    // the lost focus) and what is saved is in the storage.
    g_open->world()->input().lose_focus();
#if defined(__EMSCRIPTEN__)
    // The page gets no frames while hidden: one now, so the pause is in before it goes.
    if (g_page && !g_page->over) {
        page_frame(*g_page, 1.0f / 60.0f);
        g_page->last_ms = emscripten_get_now();
    }
#endif
    web::sync_data_folder();
}

void page_shown() {
#if defined(__EMSCRIPTEN__)
    // The time away is not a frame: the next one is as long as an ordinary one.
    if (g_page) g_page->last_ms = emscripten_get_now() - 1000.0 / 60.0;
#endif
}

World* shown_world() {
    return g_open ? g_open->world() : nullptr;
}

int run_window(Session& session, World& world, const WindowOptions& options,
               std::function<bool(World&)> before_frame) {
    session.attach(world);
#if defined(__EMSCRIPTEN__)
    g_page = new PageLoop{&session, &world, options, std::move(before_frame)};
    g_page->last_ms = emscripten_get_now();
    // 0: the browser's own pace; true: this call does not return.
    emscripten_set_main_loop_arg(page_callback, g_page, 0, true);
    return 0;
#endif
    long long frames = 0;
    float dt = 1.0f / 60.0f;
    while (options.max_frames < 0 || frames < options.max_frames) {
        if (!session.pump_events()) break;
        if (before_frame && !before_frame(world)) break;
        if (world.quit_requested()) break;
        if (options.frame_time) dt = options.frame_time(dt);
        session.frame(dt);
        if (options.after_frame) options.after_frame();
        ++frames;
        dt = session.wait_next_frame();
    }
    if (!options.screenshot_on_exit.empty()) write_screenshot(options.screenshot_on_exit);
    return 0;
}

void prepare_texts(World& world, const WindowOptions& window, const std::vector<LaterText>& later) {
    // The screen the window will give the world (its drawable size: the same here, and only time
    // is lost on a screen of denser pixels), for as long as this takes.
    Screen& screen = world.screen();
    const Screen kept = screen;
    screen = {window.width, window.height};
    std::vector<std::pair<std::string, float>> shown, others;
    // What the world shows now, at the sizes it is shown.
    for (const UiDrawItem& item : build_draw_list(world))
        if (item.kind == UiDrawItem::Kind::text && item.canvas && item.canvas->mode == CanvasMode::screen)
            shown.emplace_back(item.text, item.font_pixels);
    // Every text of the canvases, shown or not (the first frame switches the menu on), at its
    // canvas's scale, and the names in the 3D scene.
    for (const Canvas* canvas : canvases_in_draw_order(world.scene())) {
        const float scale = canvas->mode == CanvasMode::screen ? canvas->scale_factor(screen) : 1.0f;
        for (const Text* text : canvas->object().get_components_in_children<Text>(true))
            others.emplace_back(text->text, text->font_size * scale);
    }
    for (const Text3D* text : world.scene().objects_of_type<Text3D>())
        others.emplace_back(text->text, text->size);
    screen = kept;
    // The rasterising itself waits for a processor the window's making leaves free.
    window_making().wait();
    prepare_glyphs(shown, others, later);
}

bool write_screenshot(const std::string& png_path) {
    if (!g_open) {
        log::warning("no window to take the screenshot " + png_path + " from");
        return false;
    }
    return g_open->screenshot(png_path);
}

bool resize_window(int width, int height) {
    if (!g_open) return false;
    g_open->resize(width, height);
    return true;
}

bool read_png(const std::string& png_path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(png_path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out = Picture(png_path, rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy_n(row, rgba->w * 4, out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace engine::desktop
