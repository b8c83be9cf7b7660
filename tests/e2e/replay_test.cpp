// Replays: a recorded game plays back to the same state, a file cut short plays its whole frames,
// and files from another game, damaged files or another start are refused or reported.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "app/replay_file.h"
#include "support/replay_copy.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::run_tossball;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

long long played_frames(const std::string& out) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(replay: (\d+) frames)"))) return -1;
    return std::stoll(m[1]);
}

// Copies a replay through the reader and the writer, with `edit` changing the header on the way.
void rewrite(const fs::path& from, const fs::path& to, const std::function<void(app::ReplayHeader&)>& edit) {
    testsupport::copy_replay(from.string(), to.string(), edit);
}

class Replays : public ::testing::Test {
protected:
    // One bot-played game from saved progress, recorded: every test below reads it.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        const std::string data = quote(dir_->str() + "/data");
        // The first game leaves progress and coins behind, which the recorded one starts from.
        first_ = run_tossball("--headless --autoplay --seed 11 --seconds 60 --data-dir " + data);
        recorded_ = run_tossball("--headless --autoplay --seed 12 --seconds 60 --data-dir " + data +
                                 " --record " + quote(path("game.rpl")));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string path(const std::string& name) { return dir_->str() + "/" + name; }

    static testsupport::TempDir* dir_;
    static testsupport::RunResult first_, recorded_;
};
testsupport::TempDir* Replays::dir_ = nullptr;
testsupport::RunResult Replays::first_, Replays::recorded_;

TEST_F(Replays, ABotPlayedGameReplaysToTheSameStateWithoutItsDataFolder) {
    ASSERT_EQ(first_.exit_code, 0) << first_.out;
    ASSERT_EQ(recorded_.exit_code, 0) << recorded_.out;
    // The replay brings its own saves: the folder it was recorded from is gone.
    fs::remove_all(path("data"));
    const auto r = run_tossball("--replay " + quote(path("game.rpl")) + " --verify");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(played_frames(r.out), 3600) << r.out;
    EXPECT_NE(r.out.find("60 checksums equal to the recording"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(path("data"))) << "the replay wrote into the recorded game's folder";
}

TEST_F(Replays, AMonkeyRunAndAScriptThatTogglesTheBotReplayToTheSameState) {
    // The monkey's fingers are raised inside frames: the replay starts the same monkey again.
    const auto monkey = run_tossball("--headless --monkey --seed 5 --seconds 90 --data-dir " +
                                     quote(path("monkey_data")) + " --record " + quote(path("monkey.rpl")));
    ASSERT_EQ(monkey.exit_code, 0) << monkey.out;
    auto r = run_tossball("--replay " + quote(path("monkey.rpl")) + " --verify");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("checksums equal to the recording"), std::string::npos) << r.out;

    // "autoplay on|off" between frames is kept as an action and done again at the same frame.
    spit(path("toggle.script"), "await state Game_MainMenu_State 5\nclick Button_Consent_No\nautoplay on\n"
                                "wait 20\nautoplay off\nwait 5\nautoplay on\nwait 20\n");
    const auto toggled =
        run_tossball("--headless --seed 6 --data-dir " + quote(path("toggle_data")) + " --script " +
                     quote(path("toggle.script")) + " --record " + quote(path("toggle.rpl")));
    ASSERT_EQ(toggled.exit_code, 0) << toggled.out;
    r = run_tossball("--replay " + quote(path("toggle.rpl")) + " --verify");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("checksums equal to the recording"), std::string::npos) << r.out;
}

TEST_F(Replays, VerifyNamesTheFrameAndTheKeysWhereTheGamesPart) {
    // The same input on a fresh data folder: the saved progress and coins are missing from the first frame.
    rewrite(path("game.rpl"), path("fresh.rpl"), [](app::ReplayHeader& h) { h.files.clear(); });
    const auto r = run_tossball("--replay " + quote(path("fresh.rpl")) + " --verify");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("replay: frame 60 (1.00 s of game time): the game differs from the recording in:"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("sub_level"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("frame\","), std::string::npos) << "the frame count is the same in both: " << r.out;
    // Without --verify the same file plays to its end.
    EXPECT_EQ(run_tossball("--replay " + quote(path("fresh.rpl"))).exit_code, 0);
}

// A headless replay's log reaches a file or a pipe while it plays, as the game's does: someone
// watching a long replay through `| tee` sees its lines before the end.
TEST_F(Replays, TheLogComesOutWhileAHeadlessReplayPlays) {
    ASSERT_EQ(recorded_.exit_code, 0) << recorded_.out;
    const std::string out = path("replay_out.txt");
    std::atomic<bool> done{false};
    std::thread replay([&] {
        testsupport::run_command(std::string(TOSSBALL_BINARY) + " --replay " + quote(path("game.rpl")) +
                                 " > " + quote(out) + " 2> " + quote(path("replay_err.txt")));
        done = true;
    });
    // The log's line read before the replay's last word (on stderr, written just before it ends)
    // has come out while it played, not at its exit.
    bool seen_while_playing = false;
    while (!done && !seen_while_playing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const bool logged = slurp(out).find("MAIN MENU STATE") != std::string::npos;
        seen_while_playing = logged && slurp(path("replay_err.txt")).find(" played") == std::string::npos;
    }
    replay.join();
    EXPECT_NE(slurp(out).find("MAIN MENU STATE"), std::string::npos) << slurp(path("replay_err.txt"));
    EXPECT_TRUE(seen_while_playing) << "the log came out only when the replay ended";
}

TEST_F(Replays, AFileCutShortPlaysUpToItsLastWholeFrame) {
    const std::string bytes = slurp(path("game.rpl"));
    std::mt19937 rng(5);
    long long last = 0;
    for (int i = 0; i < 3; ++i) {
        // Past the header (its saves make it a few hundred bytes), never at the very end.
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(2000, bytes.size() - 2)(rng);
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        spit(path("cut.rpl"), bytes.substr(0, cut));
        const auto r = run_tossball("--replay " + quote(path("cut.rpl")) + " --verify");
        EXPECT_EQ(r.exit_code, 0) << r.out;
        const long long frames = played_frames(r.out);
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 3600);
        last = frames;
    }
    EXPECT_GT(last, 0);
}

// Quit, then the game started again in a fresh world, twice: the replay starts again with it. (A
// seed that quits twice in five minutes; which one does moves with the screens' layout.)
TEST_F(Replays, AMonkeyRunThatQuitsReplaysThroughItsFreshStarts) {
    const auto monkey = run_tossball("--headless --monkey --seed 12 --seconds 300 --data-dir " +
                                     quote(path("quitter")) + " --record " + quote(path("quitter.rpl")));
    ASSERT_EQ(monkey.exit_code, 0) << monkey.out.substr(monkey.out.size() > 3000 ? monkey.out.size() - 3000
                                                                                 : 0);
    ASSERT_NE(monkey.out.find(" 2 quits, 0 breaches"), std::string::npos) << "the seed no longer quits twice";
    const auto r = run_tossball("--replay " + quote(path("quitter.rpl")) + " --verify");
    EXPECT_EQ(r.exit_code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(played_frames(r.out), 18000) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_NE(r.out.find("checksums equal to the recording"), std::string::npos);
}

TEST_F(Replays, AReplayLeavesNoDataFolderAndClearsThoseOfStoppedOnes) {
    const std::string tmp = path("tmp");
    fs::create_directories(tmp + "/tossball-replay-Ab12Cd");
    spit(tmp + "/tossball-replay-Ab12Cd/player.dt", "left by a killed replay");
    fs::last_write_time(tmp + "/tossball-replay-Ab12Cd",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto r = run_tossball("--replay " + quote(path("game.rpl")) + " --verify", "TMPDIR=" + quote(tmp));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("removed 1 data folder(s) of replays that were stopped"), std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::is_empty(tmp)) << "a replay's folder is left in " << tmp;
}

TEST_F(Replays, FilesThatCannotBePlayedAreRefusedWithAReason) {
    const std::string bytes = slurp(path("game.rpl"));
    rewrite(path("game.rpl"), path("old.rpl"), [](app::ReplayHeader& h) { h.game_version = "0.0-older"; });
    rewrite(path("game.rpl"), path("steer.rpl"), [](app::ReplayHeader& h) { h.game_version = "\x1b[2J1.0"; });
    rewrite(path("game.rpl"), path("many.rpl"), [](app::ReplayHeader& h) {
        for (int i = 0; i < 65; ++i)
            h.files.emplace_back("f" + std::to_string(i), "x");
    });
    rewrite(path("game.rpl"), path("heavy.rpl"), [](app::ReplayHeader& h) {
        for (int i = 0; i < 9; ++i)
            h.files.emplace_back("f" + std::to_string(i), std::string(1u << 20, 'x'));
    });
    // A screen size record with a sound checksum but a size no screen has.
    {
        std::string error;
        auto reader = app::ReplayReader::open(path("game.rpl"), &error);
        ASSERT_TRUE(reader) << error;
        auto writer = app::ReplayWriter::create(path("huge_screen.rpl"), reader->header(), &error);
        ASSERT_TRUE(writer) << error;
        for (int i = 0; i < 30; ++i) {
            writer->begin_frame(1.0f / 60, i < 20 ? 540 : 65535, i < 20 ? 960 : 65535);
            writer->end_frame(0.0, nullptr);
        }
    }
    rewrite(path("game.rpl"), path("evil.rpl"),
            [](app::ReplayHeader& h) { h.files.emplace_back("../escaped.dt", "x"); });
    std::string damaged = bytes;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x20);
    spit(path("damaged.rpl"), damaged);
    spit(path("other.rpl"), "not a replay at all");
    spit(path("header_only.rpl"), bytes.substr(0, 12));

    struct Case {
        const char* file;
        int exit_code;
        const char* says;
    } cases[] = {
        {"old.rpl", 2, "was recorded by tossball \"0.0-older\""},
        {"steer.rpl", 2, "was recorded by tossball \"\\x1b[2J1.0\""},
        {"many.rpl", 2, " data files; a replay carries at most 64"},
        {"heavy.rpl", 2, "carries more than 8 MiB of data files"},
        {"huge_screen.rpl", 2, "has a screen size of 65535x65535 at byte"},
        {"evil.rpl", 2, "names a data file that is not a plain file name"},
        {"damaged.rpl", 1, "damaged at byte"},
        {"other.rpl", 2, "is not a tossball replay"},
        {"header_only.rpl", 2, "has no header (cut short)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = run_tossball("--replay " + quote(path(c.file)) + " --verify");
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escaped.dt"));
    // A replay brings its own start: the options that would change it are refused.
    const auto r = run_tossball("--replay " + quote(path("game.rpl")) + " --seed 3");
    EXPECT_EQ(r.exit_code, 2) << r.out;
}

} // namespace
