// The real binary on stored files that once hurt the player: every one starts the game safely,
// and a data folder that cannot keep progress is said once and shown on screen.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "save/Player_Data_Currency.h"
#include "save/Player_Data_Levels.h"
#include "save/nrbf_writer.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testsupport::quote;
using testsupport::run_tossball;
namespace fs = std::filesystem;

namespace {

// Keeps the last line that starts with a brace, so of several dumps the final one wins. Parsing
// runs without exceptions: a cut-off line gives a discarded value and no such line at all gives
// null, and neither passes the is_object check in the tests.
json last_dump(const std::string& out) {
    json found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') found = json::parse(line, nullptr, false);
    return found;
}

int count(const std::string& out, const std::string& text) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping occurrences would each be
    // counted.
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++n;
    return n;
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// game is started.
void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing copy fails the comparison
// with the expected bytes.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built with the game's own record writer, so an out-of-range number sits in a well-formed record
// and it is the value, not the format, that gets tested.
std::string levels(int level, int sub_level) {
    return save::write_save_record(Player_Data_Levels(level, sub_level).to_save_record());
}

std::string coins(int count) {
    return save::write_save_record(Player_Data_Currency(count).to_save_record());
}

struct GameRun {
    int exit_code;
    std::string out;
    json dump;
};

// The game up to its main menu, then one dump; `prefix` runs before the binary (a shell limit).
GameRun start_game(const std::string& data_dir, const std::string& script_text,
                   const std::string& prefix = "") {
    // The script has its own folder, apart from data_dir, which a test may make unusable or list
    // afterwards.
    testsupport::TempDir scripts;
    const std::string script = scripts.str() + "/s.script";
    write_file(script, script_text);
    const std::string args =
        "--headless --seed 3 --data-dir " + quote(data_dir) + " --script " + quote(script);
    testsupport::RunResult r;
    if (prefix.empty()) {
        r = run_tossball(args);
    } else {
        // The limit set by the prefix is inherited through exec, which also makes the status bash
        // returns the game's own. The arguments are quoted a second time because two shells read
        // them: the one popen starts, then bash.
        const std::string cmd =
            "bash -c " + quote(prefix + "; exec " + std::string(TOSSBALL_BINARY) + " " + args) + " 2>&1";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        char buf[4096];
        for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            r.out.append(buf, n);
        // A pipe that never opened leaves -1, which WIFEXITED rejects, so both that and a game
        // killed by a signal are reported as exit code -1 and fail the tests.
        const int status = pipe ? ::pclose(pipe) : -1;
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return {r.exit_code, r.out, last_dump(r.out)};
}

const char* const kToTheMenu = "await state Game_MainMenu_State 5\ndump\n";

struct StartCase {
    const char* name;
    // Written with a leading slash, which the test skips with c.file + 1: joining an absolute path
    // with the / operator would drop the data folder.
    const char* file;
    std::string bytes;
    // What the dump must show after the repair; levels count from 0, so level 1 has the caption
    // "Level : 2".
    int level, sub_level, balance;
    const char* logged;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredFileStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(StoredFileStart, StartsOnTheNearestUsableStateWithOneLine) {
    const StartCase& c = GetParam();
    testsupport::TempDir data;
    write_file(data.path() / (c.file + 1), c.bytes);

    const GameRun r = start_game(data.str(), kToTheMenu);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Must stop the test here: the dump is const below, and reading a missing key of a const json
    // is not allowed.
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    EXPECT_EQ(r.dump["level"], c.level);
    EXPECT_EQ(r.dump["sub_level"], c.sub_level);
    EXPECT_EQ(r.dump["coins"], c.balance);
    // Widened before the addition so that no int level can overflow; the largest one expected,
    // INT_MAX - 1, gives "Level : 2147483647".
    EXPECT_EQ(r.dump["caption"], "Level : " + std::to_string(static_cast<long long>(c.level) + 1));
    EXPECT_EQ(count(r.out, c.logged), 1) << r.out;
    // The original bytes must survive in a copy beside the save, even when just one number was out
    // of range.
    EXPECT_EQ(read_file(data.path() / (std::string(c.file + 1) + ".corrupt")), c.bytes);
    EXPECT_EQ(r.dump["save_notice"], nullptr) << "the folder itself is fine";
}

// A number out of range is clamped alone: INT_MIN with sub-level 2 starts at (0, 2). A record of
// the wrong type or cut to 50 bytes yields nothing, so the start is at (0, 0).
INSTANTIATE_TEST_SUITE_P(
    E2e, StoredFileStart,
    ::testing::ValuesIn(std::vector<StartCase>{
        {"sub_level_7", "/player.dt", levels(1, 7), 1, 3, 0, "Sub_Level_Id 7 (must be 0 to 3, now 3)"},
        {"sub_level_minus_1", "/player.dt", levels(1, -1), 1, 0, 0, "Sub_Level_Id -1"},
        {"level_minus_1", "/player.dt", levels(-1, 0), 0, 0, 0, "Level_Id -1"},
        {"level_int_min", "/player.dt", levels(INT_MIN, 2), 0, 2, 0, "Level_Id -2147483648"},
        {"level_int_max", "/player.dt", levels(INT_MAX, 0), INT_MAX - 1, 0, 0, "Level_Id 2147483647"},
        {"balance_near_int_max", "/Currency.dt", coins(INT_MAX - 5), 0, 0, 100000000,
         "Currency_Count 2147483642 (must be 0 to 100000000, now 100000000)"},
        {"balance_negative", "/Currency.dt", coins(-40), 0, 0, 0, "Currency_Count -40"},
        {"currency_record_in_player", "/player.dt", coins(500), 0, 0, 0,
         "player.dt is damaged (it holds a Player_Data_Currency record, not a Player_Data_Levels)"},
        {"truncated_player", "/player.dt", levels(2, 1).substr(0, 50), 0, 0, 0, "player.dt is damaged"},
    }),
    [](const auto& p) { return std::string(p.param.name); });

// ---- a folder that cannot keep progress -------------------------------------------------------

// The consent question is answered first: it covers the notice, as every screen.
const char* const kDismiss = "await state Game_MainMenu_State 5\n"
                             "dump\n"
                             "click Button_Consent_No\n"
                             "frames 2\n"
                             "click Button_Save_Notice_OK\n"
                             "frames 2\n"
                             "expect dump save_notice null\n"
                             "wait 1\n"
                             "click ButtonStart\n"
                             "await state Game_NormalMode_State 5\n";

TEST(E2eUnusableFolder, UnderARegularFileIsSaidOnceShownAndDismissedAndThePlayGoesOn) {
    testsupport::TempDir dir;
    write_file(dir.path() / "a-file", "x");
    // A path that runs through a regular file fails with "Not a directory" whatever the user's
    // permissions, so this holds for root too.
    const std::string folder = dir.str() + "/a-file/tossball";

    const GameRun r = start_game(folder, kDismiss);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count(r.out, "Progress cannot be saved: the data folder " + folder +
                               " cannot be created (Not a directory)"),
              1)
        << r.out;
    // The on-screen text leaves out the folder's path, which the logged line includes. The script
    // dumps before it presses OK, while the notice is still up.
    EXPECT_EQ(r.dump["save_notice"],
              "Progress cannot be saved: the data folder cannot be written (Not a directory)");
}

TEST(E2eUnusableFolder, AFullDiskKeepsTheSavesThereAndShowsTheNotice) {
    testsupport::TempDir data;
    // Written by the test process, outside the limit, with values other than the defaults of 0, so
    // the dump proves that they were loaded.
    write_file(data.path() / "player.dt", levels(1, 2));
    write_file(data.path() / "Currency.dt", coins(700));

    // No file may grow past 0 bytes: every write fails as on a full disk.
    const GameRun r = start_game(data.str(), kDismiss, "ulimit -f 0");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count(r.out, "Progress cannot be saved: the data folder " + data.str() + " cannot be written"),
              1)
        << r.out;
    EXPECT_EQ(r.dump["save_notice"],
              "Progress cannot be saved: the data folder cannot be written (File too large)");
    EXPECT_EQ(r.dump["level"], 1);
    EXPECT_EQ(r.dump["sub_level"], 2);
    EXPECT_EQ(r.dump["coins"], 700);
    EXPECT_EQ(read_file(data.path() / "player.dt"), levels(1, 2));
    EXPECT_EQ(read_file(data.path() / "Currency.dt"), coins(700));
    // A failed write must not leave its temporary file behind either.
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

} // namespace
