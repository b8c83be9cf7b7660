// Recording a game into a replay file and playing one back: what the command line's --record and
// --replay do around the frame loop.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/replay_file.h"

namespace engine {
class World;
}

namespace app {

// The header of a game about to start with these options: the seed, the screen, how it is played
// and the data folder's files as they are now (saves, preferences, settings; not the logs).
ReplayHeader make_replay_header(const Options& options, std::uint64_t seed);

// A game being recorded: hand it the world once it is built, then bracket every frame.
class Recording {
public:
    // Null, with a message on stderr, when the file cannot be created.
    static std::unique_ptr<Recording> start(const std::string& path, const ReplayHeader& header);
    ~Recording();
    void attach(engine::World& world);
    // Before the world attached goes: the recording no longer looks at it.
    void detach(engine::World& world);
    void before_step(engine::World& world, float dt);
    void after_step(engine::World& world);

private:
    std::unique_ptr<ReplayWriter> writer_;
    engine::World* world_ = nullptr;
    bool warned_ = false;
    bool detached_ = false; // a world came and went: the next one is a fresh start
};

// Plays the replay file of the options (--replay), headless or in the window (--window), in a data
// folder of its own seeded from the file. Returns the exit code: 0 played to its end (also when
// the file was cut short: it plays up to its last whole frame), 1 a difference found by --verify
// or a damaged record, 2 a file that cannot be played.
int run_replay(const Options& options);

// Removes from `base` the data folders (tossball-replay-XXXXXX) that replays killed or crashed
// left behind: only folders of this user, never through a link, never one a running replay holds,
// and only once untouched for 10 minutes (a replay of an older build holds no lock).
// Returns how many it removed.
int remove_stale_replay_folders(const std::string& base);

} // namespace app
