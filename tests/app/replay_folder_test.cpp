// The data folders of replays: those that stopped replays left are cleared, nothing else is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/replay.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

TEST(ReplayFolders, OnlyOurOwnFoldersThatNobodyHoldsAreRemovedAndLinksAreNeverFollowed) {
    testsupport::TempDir dir;
    const fs::path base = dir.path() / "tmp";
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    put(outside / "keep.txt", "not the replay's");

    // Left by a killed replay, with a link inside that leads out.
    fs::create_directories(base / "tossball-replay-Stale1" / "sub");
    put(base / "tossball-replay-Stale1" / "player.dt", "x");
    put(base / "tossball-replay-Stale1" / "sub" / "y", "y");
    fs::create_directory_symlink(outside, base / "tossball-replay-Stale1" / "out");
    // A link by our name, a running replay's folder, names that are not ours.
    fs::create_directory_symlink(outside, base / "tossball-replay-Link12");
    fs::create_directories(base / "tossball-replay-Held12");
    fs::create_directories(base / "tossball-replay-toolong");
    fs::create_directories(base / "other-Stale1");
    // Untouched for an hour, all of them; a folder written a moment ago is spared.
    fs::create_directories(base / "tossball-replay-Fresh1");
    for (const char* name :
         {"tossball-replay-Stale1", "tossball-replay-Held12", "tossball-replay-toolong", "other-Stale1"})
        fs::last_write_time(base / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const int held = ::open((base / "tossball-replay-Held12").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(app::remove_stale_replay_folders(base.string()), 1);
    ::close(held);

    EXPECT_FALSE(fs::exists(base / "tossball-replay-Stale1"));
    EXPECT_TRUE(fs::is_symlink(base / "tossball-replay-Link12"));
    EXPECT_TRUE(fs::exists(base / "tossball-replay-Held12"));
    EXPECT_TRUE(fs::exists(base / "tossball-replay-toolong"));
    EXPECT_TRUE(fs::exists(base / "other-Stale1"));
    EXPECT_TRUE(fs::exists(base / "tossball-replay-Fresh1"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // Once its replay has let go, the held one is stale too.
    EXPECT_EQ(app::remove_stale_replay_folders(base.string()), 1);
    EXPECT_FALSE(fs::exists(base / "tossball-replay-Held12"));
}

} // namespace
