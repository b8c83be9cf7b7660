// --record and --replay: the data folder captured into a header, every frame's input written as it
// happens, and a replay fed back frame by frame into a fresh game in a folder of its own.
//
// Sections: helpers (what a header captures, the state's hashes); the replay's own data folder
// (made, locked, removed, stale ones cleared); ReplayDriver (a recorded frame fed in, then checked);
// the header; Recording; playing back.
#include "app/replay.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/game_setup.h"
#include "app/game_window.h"
#include "app/monkey.h"
#include "app/script.h"
#include "app/watchdog.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#ifdef TOSSBALL_HAVE_DESKTOP
#include "platform/desktop/desktop.h"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

// ---- helpers ----

// Files of the data folder that a game reads when it starts. Logs, analytics, copies kept aside and
// half-written temporaries say nothing about how the game will play.
bool worth_capturing(const std::string& name) {
    if (name.rfind("tossball.log", 0) == 0) return false;
    if (name == "analytics.jsonl") return false;
    if (name.find(".corrupt") != std::string::npos) return false;
    if (name.find(".tmp") != std::string::npos) return false;
    return true;
}

std::string float_text(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

std::vector<std::pair<std::string, std::uint32_t>> state_of(engine::World& world) {
    return state_hashes(make_dump(world));
}

// ---- the replay's own data folder ----

constexpr std::string_view kFolderPrefix = "tossball-replay-";
// Unheld and untouched this long: left by a replay that was stopped.
constexpr long kStaleAfterSeconds = 600;

std::string temp_base() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : base).string();
}

// "tossball-replay-" and mkdtemp's six characters: only such names are ever ours.
bool replay_folder_name(std::string_view name) {
    if (name.size() != kFolderPrefix.size() + 6 || name.substr(0, kFolderPrefix.size()) != kFolderPrefix)
        return false;
    for (const char c : name.substr(kFolderPrefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes what `dir` holds, never following a link: every entry is opened relative to its folder,
// a folder only as a folder (O_NOFOLLOW | O_DIRECTORY), and links are unlinked as links.
void empty_folder(int dir, int depth) {
    if (depth > 8) return; // a data folder is flat; deeper is none of ours
    const int walk = ::dup(dir);
    if (walk < 0) return;
    DIR* d = ::fdopendir(walk);
    if (!d) {
        ::close(walk);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    for (const std::string& n : names) {
        if (::unlinkat(dir, n.c_str(), 0) == 0 || errno != EISDIR) continue;
        const int sub = ::openat(dir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        empty_folder(sub, depth + 1);
        ::close(sub);
        ::unlinkat(dir, n.c_str(), AT_REMOVEDIR);
    }
}

// A data folder for one replay, held locked (flock) while the replay runs and removed when it
// ends. The lock goes with the process however it ends, so a folder nobody holds is one that a
// killed or crashed replay left: the next replay clears those.
class TempFolder {
public:
    bool create(std::string* error) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string pattern = temp_base() + "/" + std::string(kFolderPrefix) + "XXXXXX";
            if (!::mkdtemp(pattern.data())) {
                *error = "cannot make a data folder for the replay under " + temp_base() + ": " +
                         std::strerror(errno);
                return false;
            }
            const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            // Another replay's clean-up may have taken it between mkdtemp and the lock: then it is
            // gone (or another folder by now), and a new one is made.
            struct stat held {};
            struct stat there {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::lstat(pattern.c_str(), &there) == 0 && held.st_ino == there.st_ino &&
                held.st_dev == there.st_dev) {
                fd_ = fd;
                path_ = pattern;
                return true;
            }
            ::close(fd);
        }
        *error = "cannot make a data folder for the replay under " + temp_base();
        return false;
    }
    ~TempFolder() {
        if (fd_ < 0) return;
        empty_folder(fd_, 0);
        ::rmdir(path_.c_str());
        ::close(fd_);
    }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// The stop signals end a replay between frames, so its folder is removed as at any other end.
volatile std::sig_atomic_t g_replay_signal = 0;
void on_replay_signal(int number) {
    g_replay_signal = number;
}
void catch_replay_signals() {
    struct sigaction action {};
    action.sa_handler = on_replay_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int remove_stale_replay_folders(const std::string& base) {
    const int parent = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return 0;
    std::vector<std::string> names;
    if (const int walk = ::dup(parent); walk >= 0) {
        if (DIR* d = ::fdopendir(walk)) {
            while (const dirent* e = ::readdir(d))
                if (replay_folder_name(e->d_name)) names.emplace_back(e->d_name);
            ::closedir(d);
        } else {
            ::close(walk);
        }
    }
    int removed = 0;
    for (const std::string& n : names) {
        // Only a real folder of ours (never a link, never another user's), and only while nobody
        // holds it: the lock is taken before anything inside is touched.
        const int fd = ::openat(parent, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A game of an older build holds no lock: a folder it is still writing is spared by its age.
        struct stat st {};
        const bool old_enough = ::fstat(fd, &st) == 0 && ::time(nullptr) - st.st_mtime >= kStaleAfterSeconds;
        if (old_enough && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            empty_folder(fd, 0);
            if (::unlinkat(parent, n.c_str(), AT_REMOVEDIR) == 0) ++removed;
        }
        ::close(fd);
    }
    ::close(parent);
    return removed;
}

namespace {

// ---- ReplayDriver ----

// Feeds one recorded frame into the world, then checks it against the recording.
class ReplayDriver {
public:
    // `screen`: the size the recording starts at (its header's).
    ReplayDriver(ReplayReader& reader, bool verify, std::pair<int, int> screen)
        : reader_(reader), verify_(verify), screen_(screen) {}

    // Reads the next frame and feeds its input; false at the end (or at a problem, see code()).
    bool feed_next(engine::World& world) {
        for (;;) {
            ReplayReader::Record r = next_record();
            if (auto* end = std::get_if<ReplayReader::End>(&r)) {
                finish(*end);
                return false;
            }
            if (std::get_if<ReplayChecksum>(&r)) continue; // a checksum before any frame: nothing to do
            frame_ = std::get<ReplayFrame>(std::move(r));
            break;
        }
        if (frame_.screen) screen_ = *frame_.screen;
        world.screen().width = screen_.first;
        world.screen().height = screen_.second;
        for (const engine::InputEvent& e : frame_.events)
            if (!apply(world, e)) return false;
        return true;
    }
    float dt() const { return frame_.dt; }
    // The screen's size the recorded game had at the frame last fed.
    std::pair<int, int> screen() const { return screen_; }

    // After the frame ran: the recording's checksum of this frame, when it has one, is compared.
    // False when a difference stops the replay.
    bool check(engine::World& world) {
        ++played_;
        if (!verify_) return true;
        // Checksums follow their frame; the next read is done here so a difference names its frame.
        ReplayReader::Record r = reader_.next();
        if (auto* k = std::get_if<ReplayChecksum>(&r)) {
            if (k->frame != played_) return fail_at(world, "the recording's checksums are out of step");
            return compare(world, *k);
        }
        lookahead_ = std::move(r);
        return true;
    }

    int code() const { return code_; }
    std::uint64_t played() const { return played_; }
    int verified() const { return verified_; }

private:
    // The reader, but with a record read ahead by check() handed out first.
    ReplayReader::Record next_record() {
        if (lookahead_) {
            ReplayReader::Record r = std::move(*lookahead_);
            lookahead_.reset();
            return r;
        }
        return reader_.next();
    }

    bool apply(engine::World& world, const engine::InputEvent& e) {
        using K = engine::InputEvent::Kind;
        engine::Input& in = world.input();
        switch (e.kind) {
        case K::touch_down:
            in.touch_down(e.finger, e.position);
            return true;
        case K::touch_move:
            in.touch_move(e.finger, e.position);
            return true;
        case K::touch_up:
            in.touch_up(e.finger, e.position);
            return true;
        case K::touch_cancel:
            in.touch_cancel(e.finger);
            return true;
        case K::pointer:
            in.set_pointer(e.position);
            return true;
        case K::axis:
            in.set_axis(e.text, e.value);
            return true;
        case K::key:
            if (e.key < 0 || e.key > static_cast<int>(engine::Key::other))
                return bad("a key that does not exist");
            in.key_event(static_cast<engine::Key>(e.key), e.down);
            return true;
        case K::text:
            in.type_text(e.text);
            return true;
        case K::action:
            return act(world, e.text);
        }
        return true;
    }

    bool act(engine::World& world, const std::string& action) {
        const auto arg = [&](std::string_view verb) -> std::optional<std::string> {
            if (action.rfind(verb, 0) != 0) return std::nullopt;
            return action.substr(verb.size());
        };
        std::optional<std::string> failure;
        if (auto name = arg("click ")) {
            failure = engine::click_by_name(world, *name);
        } else if (auto text = arg("type ")) {
            failure = engine::type_text(world, *text);
        } else if (action == "ad earn" || action == "ad close") {
            auto net = engine::sdk::TestAdNetwork::current();
            const bool done = net && (action == "ad earn" ? net->earn() : net->close());
            if (!done) failure = "no advert is on show";
            if (net) net->wait_for_events();
        } else if (action.rfind("ad fail-", 0) == 0) {
            failure = ask_advert_failure(action.substr(3));
        } else if (action == "autoplay on" || action == "autoplay off") {
            Autoplay::switch_on_or_off(world, action == "autoplay on");
        } else if (action == "unfocus") {
            if (auto* ui = world.subsystem<engine::UiSystem>()) ui->set_focus(nullptr);
        } else if (action == "focus lost") {
            world.input().lose_focus();
        } else {
            return bad("an action this game does not know (\"" + action.substr(0, 80) + "\")");
        }
        // The recorded game did this successfully; failing here means the two games parted.
        if (failure)
            engine::log::warning("replay: frame " + std::to_string(played_ + 1) + ": " +
                                 action.substr(0, 80) + ": " + *failure);
        return true;
    }

    bool compare(engine::World& world, const ReplayChecksum& recorded) {
        const auto now = state_of(world);
        std::vector<std::string> differ;
        for (const auto& [key, hash] : recorded.keys) {
            bool same = false;
            bool present = false;
            for (const auto& [k, h] : now)
                if (k == key) {
                    present = true;
                    same = h == hash;
                }
            if (!present || !same) differ.push_back(key);
        }
        for (const auto& [k, h] : now) {
            bool known = false;
            for (const auto& [key, hash] : recorded.keys)
                known = known || key == k;
            if (!known) differ.push_back(k);
        }
        if (differ.empty()) {
            ++verified_;
            return true;
        }
        std::string keys;
        for (const auto& k : differ)
            keys += (keys.empty() ? "" : ", ") + k;
        return fail_at(world, "the game differs from the recording in: " + keys);
    }

    bool fail_at(engine::World& world, const std::string& why) {
        char when[64];
        std::snprintf(when, sizeof when, "%.2f", world.time().time);
        std::fprintf(stderr, "replay: frame %llu (%s s of game time): %s\n",
                     static_cast<unsigned long long>(played_), when, why.c_str());
        code_ = 1;
        return false;
    }

    bool bad(const std::string& why) {
        std::fprintf(stderr, "replay: frame %llu holds %s; stopped there\n",
                     static_cast<unsigned long long>(played_ + 1), why.c_str());
        code_ = 1;
        return false;
    }

    void finish(const ReplayReader::End& end) {
        if (end.clean) return;
        if (end.problem.rfind("the file is cut short", 0) == 0) {
            // What a killed game leaves: every whole frame before the cut is played.
            std::fprintf(stderr, "replay: %s; played up to its last whole frame (%llu)\n",
                         end.problem.c_str(), static_cast<unsigned long long>(played_));
            return;
        }
        std::fprintf(stderr, "replay: %s (after frame %llu); stopped there\n", end.problem.c_str(),
                     static_cast<unsigned long long>(played_));
        code_ = 1;
    }

    ReplayReader& reader_;
    bool verify_;
    std::pair<int, int> screen_;
    ReplayFrame frame_;
    std::optional<ReplayReader::Record> lookahead_;
    std::uint64_t played_ = 0;
    int verified_ = 0;
    int code_ = 0;
};

// ---- the header ----

bool seed_folder(const std::string& dir, const ReplayHeader& header, std::string* error) {
    for (const auto& [name, bytes] : header.files) {
        const engine::FileResult r = engine::write_file_atomic(dir + "/" + name, bytes);
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    }
    return true;
}

} // namespace

ReplayHeader make_replay_header(const Options& options, std::uint64_t seed) {
    ReplayHeader h;
    h.game_version = game_version();
    h.seed = seed;
    h.width = options.width;
    h.height = options.height;
    h.window = !options.headless;
    h.settings.emplace_back("autoplay", options.autoplay ? "1" : "0");
    h.settings.emplace_back("autoplay_error", float_text(options.autoplay_error));
    h.settings.emplace_back("monkey", options.monkey ? "1" : "0");
    // A window monkey that resizes the window and goes on after a Quit (see run_windowed).
    if (options.monkey && !options.headless && options.script.empty())
        h.settings.emplace_back("monkey_window", "1");

    const std::string dir = engine::data_folder::resolve();
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_regular_file(fec) && !fec && worth_capturing(it->path().filename().string()))
            found.push_back(it->path());
    }
    // In name order, so what a reader's bounds leave out is the same on every machine.
    std::sort(found.begin(), found.end());
    std::uintmax_t total = 0;
    for (const fs::path& path : found) {
        const std::string name = path.filename().string();
        std::error_code fec;
        const std::uintmax_t size = fs::file_size(path, fec);
        if (fec || size > kMaxReplayFileBytes) {
            engine::log::warning("replay: " + name + " is over 1 MiB and is not kept in the recording");
            continue;
        }
        if (h.files.size() >= kMaxReplayFiles || total + size > kMaxReplayFilesTotal) {
            engine::log::warning("replay: " + name + " is not kept in the recording: it carries at most " +
                                 std::to_string(kMaxReplayFiles) + " files, 8 MiB in all");
            continue;
        }
        if (auto bytes = engine::read_file(path.string(), kMaxReplayFileBytes)) {
            total += bytes->size();
            h.files.emplace_back(name, std::move(*bytes));
        }
    }
    return h;
}

// ---- Recording ----

std::unique_ptr<Recording> Recording::start(const std::string& path, const ReplayHeader& header) {
    std::string error;
    auto writer = ReplayWriter::create(path, header, &error);
    if (!writer) {
        std::fprintf(stderr, "tossball: %s\n", error.c_str());
        return nullptr;
    }
    auto r = std::unique_ptr<Recording>(new Recording());
    r->writer_ = std::move(writer);
    return r;
}

// The worlds a recording is attached to end before it (each run's world is gone by the time the
// command line lets the recording go), so the last one is not looked at here: detach() is for a
// world that ends while the recording goes on.
Recording::~Recording() = default;

void Recording::detach(engine::World& world) {
    if (world_ != &world) return;
    if (world.input().recorder() == writer_.get()) world.input().set_recorder(nullptr);
    world_ = nullptr;
    detached_ = true;
}

void Recording::attach(engine::World& world) {
    // A world after the first is a fresh start of the game (the monkey's, after a Quit): its
    // game time begins again at 0.
    if (world_ || detached_) writer_->new_start();
    world_ = &world;
    world.input().set_recorder(writer_.get());
}

void Recording::before_step(engine::World& world, float dt) {
    writer_->begin_frame(dt, world.screen().width, world.screen().height);
}

void Recording::after_step(engine::World& world) {
    if (writer_->checksum_due(world.time().time)) {
        const auto state = state_of(world);
        writer_->end_frame(world.time().time, &state);
    } else {
        writer_->end_frame(world.time().time, nullptr);
    }
    if (!writer_->error().empty() && !warned_) {
        warned_ = true;
        engine::log::error(writer_->error());
    }
}

// ---- playing back ----

int run_replay(const Options& options) {
    std::string error;
    std::unique_ptr<ReplayReader> reader = ReplayReader::open(options.replay, &error);
    if (!reader) {
        std::fprintf(stderr, "tossball: %s\n", error.c_str());
        return 2;
    }
    const ReplayHeader& header = reader->header();
    if (const int stale = remove_stale_replay_folders(temp_base()); stale > 0)
        std::fprintf(stderr, "replay: removed %d data folder(s) of replays that were stopped\n", stale);
    catch_replay_signals();
    TempFolder folder;
    if (!folder.create(&error) || !seed_folder(folder.path(), header, &error)) {
        std::fprintf(stderr, "tossball: %s\n", error.c_str());
        return 2;
    }
    engine::data_folder::set(folder.path());
    engine::random::seed(header.seed);

    Options o;
    o.headless = !options.replay_window;
    o.width = header.width;
    o.height = header.height;
    o.autoplay = header.setting("autoplay") == "1";
    if (auto e = header.setting("autoplay_error")) o.autoplay_error = std::strtof(e->c_str(), nullptr);

    // Held so that a monkey's run can start the game again in a fresh world, as it was recorded.
    std::unique_ptr<engine::World> held = std::make_unique<engine::World>();
    engine::World& world = *held;
    engine::World* last = held.get(); // the world of the last start
    ReplayDriver driver(*reader, options.verify, {o.width, o.height});
    bool size_ok = true;
    bool built = false; // beside the window's start
#ifdef TOSSBALL_HAVE_DESKTOP
    bool go_on = true;
    engine::desktop::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.live_input = false;
    window.screenshot_on_exit = options.screenshot_on_exit;
    window.frame_time = [&](float) { return driver.dt(); };
    window.after_frame = [&] { go_on = driver.check(world); };
    std::unique_ptr<engine::desktop::Session> session;
    if (options.replay_window) {
        // Kept while the window opens: its start does not meet the display again.
        const engine::desktop::DisplayHold display;
        if (!display.available()) {
            std::fprintf(stderr, "tossball: cannot open a window (%s); replay without --window\n",
                         display.why().c_str());
            return 2;
        }
        // As the game starts in a window: the world is built while the window opens.
        GameWindow opened = open_game_window(world, o, window);
        if (opened.code == kBadDataExit) return kBadDataExit;
        if (!opened.session) {
            std::fprintf(stderr, "tossball: %s; use --headless to play without a window\n",
                         opened.error.c_str());
            return 2;
        }
        session = std::move(opened.session);
        built = true;
    }
#endif
    if (!built && !build_game(world, o)) return kBadDataExit;
    if (o.autoplay) world.add_subsystem<Autoplay>(o.autoplay_error, header.seed);
    // A monkey run is played by the same monkey from the same seed, under the same watchdog, so a
    // breach it found shows again, at the same frame.
    const bool monkey = header.setting("monkey") == "1";
    // Headless, the recorded monkey restarted the game after a Quit and changed the screen's size.
    const bool monkey_restarts = monkey && !header.window;
    if (monkey) {
        world.add_subsystem<Watchdog>();
        Monkey& fingers = world.add_subsystem<Monkey>(header.seed);
        fingers.allow_quit_and_resize(monkey_restarts);
        // The recording brings the window's sizes: the replay's monkey only makes the same choices.
        if (header.window && header.setting("monkey_window") == "1") fingers.play_in_window({});
    }

    if (!o.headless) {
#ifdef TOSSBALL_HAVE_DESKTOP
        // The window follows the recording's size changes as a user dragging its corner would. The
        // game always runs at the recorded size; a window that has not taken it after a moment (a
        // window manager may refuse it) stops the replay.
        constexpr int kFramesToFollow = 60;
        int behind = 0;
        const int code = engine::desktop::run_window(*session, world, window, [&](engine::World& w) {
            if (!go_on || g_replay_signal) return false;
            engine::log::flush_if_due();
            const std::pair<int, int> shown{w.screen().width, w.screen().height};
            if (!driver.feed_next(w)) return false;
            const std::pair<int, int> wanted = driver.screen();
            if (shown == wanted) {
                behind = 0;
                return true;
            }
            if (behind == 0) engine::desktop::resize_window(wanted.first, wanted.second);
            if (++behind <= kFramesToFollow) return true;
            std::fprintf(stderr, "tossball: the replay was recorded at %dx%d, the window stays %dx%d\n",
                         wanted.first, wanted.second, shown.first, shown.second);
            size_ok = false;
            return false;
        });
        if (code != 0) return code;
#endif
    } else {
        for (int start = 1; !g_replay_signal;) {
            if (last->quit_requested()) {
                if (!monkey_restarts) break;
                // The next recorded frame is the first of a fresh start, as in the recorded run.
                auto memory = last->subsystem<Watchdog>()->memory();
                MonkeyCounts counts = last->subsystem<Monkey>()->counts();
                counts.seconds_before += last->time().unscaled_time;
                held.reset();
                held = std::make_unique<engine::World>();
                last = held.get();
                if (!build_game(*last, o)) return kBadDataExit;
                last->add_subsystem<Watchdog>(memory);
                last->add_subsystem<Monkey>(Monkey::seed_for_start(header.seed, start++), counts)
                    .allow_quit_and_resize(true);
            }
            if (!driver.feed_next(*last)) break;
            last->step(driver.dt());
            if (!driver.check(*last)) break;
            // As in the other loops: the log is out within a second, not only at the end.
            engine::log::flush_if_due();
        }
    }
    if (!size_ok) return 2;
    if (g_replay_signal) {
        std::fprintf(stderr, "replay: stopped by %s after %llu frames\n",
                     g_replay_signal == SIGTERM ? "SIGTERM" : "SIGINT",
                     static_cast<unsigned long long>(driver.played()));
        return 128 + g_replay_signal;
    }
    char played[96];
    std::snprintf(played, sizeof played, "%llu frames (%.1f s of game time)",
                  static_cast<unsigned long long>(driver.played()), last->time().time);
    if (options.verify && driver.code() == 0)
        std::fprintf(stderr, "replay: %s played, %d checksums equal to the recording\n", played,
                     driver.verified());
    else
        std::fprintf(stderr, "replay: %s played\n", played);
    const Watchdog* dog = last->subsystem<Watchdog>();
    if (dog && dog->breaches() > 0) {
        std::fprintf(stderr, "replay: the watchdog saw %d breaches again\n", dog->breaches());
        if (driver.code() == 0) return 1;
    }
    return driver.code();
}

} // namespace app
