// The game's window against an empty SDL2 + GL 3.3 window of the same size: start-up to the first
// frame shown, resident memory, and the game's frame (update, draw, present) in a match.
//
// Each side runs in a child process of its own, so neither one's memory or GL state counts for
// the other; the pair runs --rounds times (default 3), figures are min / median. Needs a display:
//   xvfb-run -a -s '-screen 0 1280x1024x24' taskset -c 3 build/release/bench/bench_window_vs_empty
// Options: --samples N (the game's samples per pixel; default: the game's own setting),
// --frames N measured in the match (default 300), --plain (no edge smoothing), --smaps PREFIX
// (each side's /proc/self/smaps where its memory is measured, to PREFIX-game.txt, -empty.txt,
// -triangle.txt: where the memory is, mapping by mapping).
// The match is the first one of a new player: the advert question answered, the tutorial up.
// A second start-up figure is a returning player's: the same game opened on a data folder a
// first start has already filled (a new player's first frame writes its saves, and each write
// waits for the disk).
// llvmpipe starts one thread per processor of the machine; on a machine shared or pinned with
// taskset, LP_NUM_THREADS=<cores given> is the fair setting.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/game_window.h"
#include "app/options.h"
#include "bench_support.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/ui_commands.h"
#include "platform/world.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Figures {
    double startup_ms = 0, resident_mib = 0, update_ms = 0, draw_ms = 0, present_ms = 0;
    double frame_ms = 0;   // the empty window: one clear and one swap
    double cpu_ms = 0;     // processor time a frame, every thread of the process (llvmpipe's too)
    double slowest_ms = 0; // the game: its slowest frame after the first (a stall shows here)
    double shop_ms = 0;    // the game: its slowest frame while the shop first shows
    // The game's start step by step, as `tossball` starts: the sound device, then its world built
    // on a thread of its own while the window and GL context and the renderer are made, what the
    // window then waited for the world, the first frame (its first draw uploads what it shows).
    double audio_ms = 0, build_ms = 0, window_ms = 0, renderer_ms = 0, wait_ms = 0, first_frame_ms = 0;
    // Resident memory once the window is open with the world built, and after the first frame.
    double opened_mib = 0, first_frame_mib = 0;
    // Where resident_mib is: pages of no file (heaps, driver buffers, stacks) and pages of files
    // (code and data of the program and its libraries); of the C heap, what is allocated (blocks
    // of their own mapping included) and what it holds freed (resident where it was touched).
    double anonymous_mib = 0, file_mib = 0, heap_used_mib = 0, heap_free_mib = 0;
};

using bench::resident_mib;

std::string g_smaps; // --smaps PREFIX

// Fills the resident figures of `f` at this point; with --smaps, keeps the whole map as `side`.
void measure_memory(Figures& f, const char* side) {
    f.resident_mib = resident_mib();
    double rss_kib = 0, anon_kib = 0;
    if (FILE* in = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        double kib = 0;
        while (std::fgets(line, sizeof line, in)) {
            if (std::sscanf(line, "Rss: %lf kB", &kib) == 1) rss_kib = kib;
            if (std::sscanf(line, "Anonymous: %lf kB", &kib) == 1) anon_kib = kib;
        }
        std::fclose(in);
    }
    f.anonymous_mib = anon_kib / 1024.0;
    f.file_mib = (rss_kib - anon_kib) / 1024.0;
#if defined(__GLIBC__)
    const struct mallinfo2 m = ::mallinfo2();
    f.heap_used_mib = static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    f.heap_free_mib = static_cast<double>(m.fordblks) / (1024.0 * 1024.0);
#endif
    if (g_smaps.empty()) return;
    FILE* in = std::fopen("/proc/self/smaps", "r");
    FILE* out = std::fopen((g_smaps + "-" + side + ".txt").c_str(), "w");
    char buffer[4096];
    std::size_t n = 0;
    while (in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        std::fwrite(buffer, 1, n, out);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
}

// User and system time of the whole process so far: on a busy machine the wall clock of a frame
// swings with whatever else runs, the work it took does much less.
double cpu_ms_now() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The floor: what any SDL2 + GL 3.3 core window of this size costs. With `triangle`, each frame
// also draws one triangle with the smallest program there is: what drawing anything at all costs
// on top (a software renderer compiles the program's machine code when it is first drawn).
Figures empty_window(bool triangle = false) {
    Figures f;
    const auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                     SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) std::exit(3);
    SDL_GL_SetSwapInterval(0);
    GLuint program = 0, vao = 0;
    if (triangle) {
        const char* vs = "#version 330 core\nvoid main() { gl_Position = vec4(float(gl_VertexID & 1), "
                         "float(gl_VertexID >> 1), 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0, 0.5, 0.2, 1.0); }\n";
        program = glCreateProgram();
        for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        glGenVertexArrays(1, &vao);
    }
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (triangle) {
            glUseProgram(program);
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(w);
    };
    frame();
    glFinish();
    f.startup_ms = ms_since(t0);
    std::vector<double> times;
    const double cpu0 = cpu_ms_now();
    for (int i = 0; i < 120; ++i) {
        const auto t = Clock::now();
        frame();
        times.push_back(ms_since(t));
    }
    f.cpu_ms = (cpu_ms_now() - cpu0) / 120.0;
    std::sort(times.begin(), times.end());
    f.frame_ms = times[times.size() / 2];
    measure_memory(f, triangle ? "triangle" : "empty");
    if (triangle) {
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return f;
}

// Edges left as drawn (where the engine has an edge-smoothing pass at all).
template <class W> void set_plain(W& window) {
    if constexpr (requires { window.smooth_edges; }) window.smooth_edges = false;
}

// The game as `tossball` opens it (app::open_game_window), then into a match by its start control.
// On `folder` when given (else a new one of its own); `start_only` ends it at the first frame.
Figures game_window(int samples, bool plain, int frames, const std::string& folder = {},
                    bool start_only = false) {
    Figures f;
    engine::log::set_console(false);
    std::optional<bench::DataFolder> own;
    if (folder.empty())
        own.emplace();
    else
        engine::data_folder::set(folder);
    engine::desktop::WindowOptions window;
    window.vsync = false;
    if (samples > 0) window.samples = samples;
    if (plain) set_plain(window);
    const auto t0 = Clock::now();
    engine::World world;
    app::Options options;
    app::GameWindow game = app::open_game_window(world, options, window);
    if (!game.session) std::exit(3);
    auto& session = game.session;
    const auto opened = Clock::now();
    f.audio_ms = game.audio_ms;
    f.build_ms = game.build_ms;
    f.wait_ms = game.wait_ms;
    f.opened_mib = resident_mib();
    session->pump_events();
    session->frame(1.0f / 60);
    glFinish();
    f.startup_ms = ms_since(t0);
    f.first_frame_ms = ms_since(opened);
    f.first_frame_mib = resident_mib();
    if (start_only) {
        session.reset();
        return f;
    }
    const auto steps = session->start_times();
    f.window_ms = steps.window_ms, f.renderer_ms = steps.renderer_ms;
    auto timed_frame = [&] {
        session->pump_events();
        session->frame(1.0f / 60);
        const auto t = session->last_times();
        f.slowest_ms = std::max(f.slowest_ms, t.update_ms + t.draw_ms + t.present_ms);
    };
    for (int i = 0; i < 60; ++i)
        timed_frame();
    // A player answers the advert question once, the first time the game opens; then plays.
    engine::click_by_name(world, "Button_Consent_No");
    for (int i = 0; i < 30; ++i)
        timed_frame();
    // The shop's pages and pictures are drawn for the first time here.
    const double before_shop = f.slowest_ms;
    f.slowest_ms = 0;
    engine::click_by_name(world, "Button_Shop");
    for (int i = 0; i < 60; ++i)
        timed_frame();
    f.shop_ms = f.slowest_ms;
    f.slowest_ms = before_shop;
    engine::click_by_name(world, "Button_Shop_Back");
    for (int i = 0; i < 60; ++i)
        timed_frame();
    engine::click_by_name(world, "ButtonStart");
    for (int i = 0; i < 240; ++i)
        timed_frame();
    std::vector<double> u, d, p;
    const double cpu0 = cpu_ms_now();
    for (int i = 0; i < frames; ++i) {
        session->pump_events();
        session->frame(1.0f / 60);
        const auto t = session->last_times();
        u.push_back(t.update_ms);
        d.push_back(t.draw_ms);
        p.push_back(t.present_ms);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    f.cpu_ms = (cpu_ms_now() - cpu0) / frames;
    f.update_ms = median(u);
    f.draw_ms = median(d);
    f.present_ms = median(p);
    measure_memory(f, "game");
    session.reset();
    return f;
}

// A first start without a window on `folder`: the saves a new player's first frames write, the
// advert question answered; what a returning player's data folder holds.
Figures first_start(const std::string& folder) {
    engine::log::set_console(false);
    engine::data_folder::set(folder);
    engine::World world;
    app::Options options;
    options.headless = true;
    if (!app::build_game(world, options)) std::exit(3);
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 60);
    engine::click_by_name(world, "Button_Consent_No");
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 60);
    return {};
}

// Runs one side in a child process and reads its figures back through a pipe.
bool in_child(Figures& out, const std::function<Figures()>& side) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const Figures f = side();
        const ssize_t n = ::write(fds[1], &f, sizeof f);
        ::_exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 4);
    }
    ::close(fds[1]);
    const ssize_t n = ::read(fds[0], &out, sizeof out);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return n == static_cast<ssize_t>(sizeof out) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct MinMedian {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double median() const {
        auto s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 3, samples = 0, frames = 300;
    bool plain = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--plain"))
            plain = true;
        else if (!std::strcmp(argv[i], "--smaps") && i + 1 < argc)
            g_smaps = argv[++i];
    }
    std::string why;
    if (!engine::desktop::display_available(&why)) {
        std::printf("window bench skipped: %s\n", why.c_str());
        return 0;
    }
    MinMedian es, em, ef, ec, gs, gm, gu, gd, gp, gt, gc, gw, gx;
    MinMedian sb, sw, sr, sj, sa, sf, mo, mf, tm;
    MinMedian rs, rf;                                         // a returning player's start
    MinMedian ga, gf, gh, gk, ea, ex, eh, ek, ta, tf, th, tk; // where the memory is
    // The returning player's folder is filled once, before the windows: each window then opens
    // right after another one closed, as alike as can be (a display server may reset when its
    // last client leaves, and the next one to connect waits for that).
    const bench::DataFolder returning;
    Figures prepared;
    if (!in_child(prepared, [&] { return first_start(returning.path()); })) {
        std::printf("window bench: the game could not be started without a window\n");
        return 1;
    }
    for (int r = 0; r < rounds; ++r) {
        Figures e, g, t, back;
        if (!in_child(e, [] { return empty_window(); }) ||
            !in_child(g, [&] { return game_window(samples, plain, frames); }) ||
            !in_child(t, [] { return empty_window(true); }) ||
            !in_child(back, [&] { return game_window(samples, plain, frames, returning.path(), true); })) {
            std::printf("window bench: a window could not be opened\n");
            return 1;
        }
        rs.add(back.startup_ms), rf.add(back.first_frame_ms);
        es.add(e.startup_ms), em.add(e.resident_mib), ef.add(e.frame_ms), ec.add(e.cpu_ms);
        gc.add(g.cpu_ms), gw.add(g.slowest_ms), gx.add(g.shop_ms);
        gs.add(g.startup_ms), gm.add(g.resident_mib);
        gu.add(g.update_ms), gd.add(g.draw_ms), gp.add(g.present_ms);
        gt.add(g.update_ms + g.draw_ms + g.present_ms);
        sb.add(g.build_ms), sw.add(g.window_ms), sr.add(g.renderer_ms), sj.add(g.wait_ms), sa.add(g.audio_ms);
        sf.add(g.first_frame_ms), mo.add(g.opened_mib), mf.add(g.first_frame_mib);
        tm.add(t.resident_mib);
        ga.add(g.anonymous_mib), gf.add(g.file_mib), gh.add(g.heap_used_mib), gk.add(g.heap_free_mib);
        ea.add(e.anonymous_mib), ex.add(e.file_mib), eh.add(e.heap_used_mib), ek.add(e.heap_free_mib);
        ta.add(t.anonymous_mib), tf.add(t.file_mib), th.add(t.heap_used_mib), tk.add(t.heap_free_mib);
    }
    std::printf("window %dx%d, game samples %s, %d rounds (min / median)\n", kWidth, kHeight,
                samples ? std::to_string(samples).c_str() : "default", rounds);
    std::printf(
        "start-up to first frame: game %6.1f / %6.1f ms   empty %6.1f / %6.1f ms   ratio %4.2f / %4.2f\n",
        gs.min(), gs.median(), es.min(), es.median(), gs.min() / es.min(), gs.median() / es.median());
    std::printf("  game's start (medians): sound device %.1f; world built %.1f on its own thread, meanwhile "
                "window + context %.1f and renderer %.1f; waited for the world %.1f; first frame %.1f ms\n",
                sa.median(), sb.median(), sw.median(), sr.median(), sj.median(), sf.median());
    std::printf(
        "  a returning player's start: game %6.1f / %6.1f ms, ratio %4.2f / %4.2f (first frame %.1f ms, "
        "median)\n",
        rs.min(), rs.median(), rs.min() / es.min(), rs.median() / es.median(), rf.median());
    std::printf("resident memory:         game %6.1f / %6.1f MiB  empty %6.1f / %6.1f MiB  extra %5.1f MiB\n",
                gm.min(), gm.median(), em.min(), em.median(), gm.median() - em.median());
    std::printf("  game's memory (medians): window open and world built %.1f, first frame %.1f MiB\n",
                mo.median(), mf.median());
    std::printf("  the empty window drawing one triangle: %.1f MiB (the least a window that draws costs; "
                "the game over it %.1f MiB)\n",
                tm.median(), gm.median() - tm.median());
    // Pages of no file hold the heaps and the driver's buffers; files' pages are code and data of
    // the program and its libraries, touched as it runs.
    auto where = [](const char* side, const MinMedian& anonymous, const MinMedian& file,
                    const MinMedian& used, const MinMedian& held) {
        std::printf(
            "  %-13s no file's pages %5.1f MiB (allocated %5.1f, held freed %4.1f), files' pages %5.1f "
            "MiB (medians)\n",
            side, anonymous.median(), used.median(), held.median(), file.median());
    };
    where("game:", ga, gf, gh, gk);
    where("empty:", ea, ex, eh, ek);
    where("one triangle:", ta, tf, th, tk);
    std::printf("match frame:             %5.2f / %5.2f ms (update %.2f, draw %.2f, present %.2f, medians)\n",
                gt.min(), gt.median(), gu.median(), gd.median(), gp.median());
    std::printf(
        "empty window's frame:    %5.2f / %5.2f ms (a clear and a swap)   game frame over it %5.2f ms\n",
        ef.min(), ef.median(), gt.median() - ef.median());
    std::printf("processor time a frame:  game %5.2f / %5.2f ms   empty %5.2f / %5.2f ms (all threads)\n",
                gc.min(), gc.median(), ec.min(), ec.median());
    std::printf("slowest frame after the first (menu, question, start, match): %5.1f / %5.1f ms\n", gw.min(),
                gw.median());
    std::printf("slowest frame while the shop first shows:                    %5.1f / %5.1f ms\n", gx.min(),
                gx.median());
    return 0;
}
