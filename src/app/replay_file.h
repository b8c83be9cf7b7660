// Replay files: a header (versions, seed, screen, the data folder's starting files), then one record
// per frame (its duration and the input of that frame) and a checksum of the game's state every
// second of game time. Written as the game runs, so a killed game leaves a replay of its whole frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/input_recorder.h"

namespace app {

// Bumped whenever the layout of a record changes; a file of another format is refused.
constexpr std::uint16_t kReplayFormat = 1;
// What a replay's header may carry of the data folder: a game reads a handful of small files at
// start (saves, preferences, settings), so more is refused before anything is written.
constexpr std::uint32_t kMaxReplayFiles = 64;
constexpr std::uint32_t kMaxReplayFileBytes = 1u << 20;
constexpr std::uintmax_t kMaxReplayFilesTotal = 8u << 20;
// Every screen size of a replay, the header's and each change's, as the --size option allows.
constexpr int kMinReplaySide = 64;
constexpr int kMaxReplaySide = 8192;

// The game's own version: a replay is only played by the game that recorded it.
const char* game_version();

struct ReplayHeader {
    std::string game_version;
    std::uint64_t seed = 0;
    int width = 540;
    int height = 960;
    bool window = false; // recorded in the window (frame times vary) or headless
    // How the game was started, as key and value ("autoplay" "1", "autoplay_error" "3").
    std::vector<std::pair<std::string, std::string>> settings;
    // The data folder's files when the game started: name (no folders), contents.
    std::vector<std::pair<std::string, std::string>> files;

    std::optional<std::string> setting(const std::string& key) const;
};

struct ReplayFrame {
    float dt = 0.0f;
    std::optional<std::pair<int, int>> screen; // the screen's new size, when it changed
    std::vector<engine::InputEvent> events;
};

// The game's state after a frame, key by key (a hash of each key of the dump).
struct ReplayChecksum {
    std::uint64_t frame = 0; // frames stepped so far, this one included
    std::vector<std::pair<std::string, std::uint32_t>> keys;
};

// Writes a replay as the game runs. Input events reach it as the Input's recorder between frames;
// events raised inside a frame come from the game's own automation (the bot), which a replay
// starts again from the header, so they are not kept.
class ReplayWriter : public engine::InputRecorder {
public:
    // Null, with `error` set, when the file cannot be created.
    static std::unique_ptr<ReplayWriter> create(const std::string& path, const ReplayHeader& header,
                                                std::string* error);
    ~ReplayWriter() override;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    void record(const engine::InputEvent& event) override;
    // Closes the input of the frame about to run and writes its record.
    void begin_frame(float dt, int screen_width, int screen_height);
    // After the frame: a checksum when game time has passed a whole second.
    void end_frame(double game_time, const std::vector<std::pair<std::string, std::uint32_t>>* state);
    // Whether end_frame would write a checksum after a frame ending at game_time (so the caller
    // builds the state only then).
    bool checksum_due(double game_time) const;
    // The game starts again in a fresh world, whose game time begins at 0.
    void new_start() { last_second_ = 0; }
    // Hands what is buffered to the file (also done on its own every 0.2 s and at destruction).
    void flush();
    // The first write error, empty while all is well.
    const std::string& error() const { return error_; }
    std::uint64_t frames() const { return frames_; }

private:
    explicit ReplayWriter(int fd, std::string path);
    void put_record(char type, const std::string& payload);

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::string error_;
    std::vector<engine::InputEvent> pending_;
    std::optional<engine::Vec2> pointer_;
    bool in_frame_ = false;
    std::uint64_t frames_ = 0;
    long long last_second_ = 0;
    int screen_w_ = -1, screen_h_ = -1;
    long long last_flush_ns_ = 0;
};

// Reads a replay record by record. Every length is bounded and every record carries a checksum,
// so a damaged file is reported, never trusted.
class ReplayReader {
public:
    struct End {
        bool clean = false;  // the file ended after a whole record
        std::string problem; // otherwise what was wrong, naming the byte
    };
    using Record = std::variant<ReplayFrame, ReplayChecksum, End>;

    // Null, with `error` set, when the file cannot be read or its header is not usable.
    static std::unique_ptr<ReplayReader> open(const std::string& path, std::string* error);
    const ReplayHeader& header() const { return header_; }
    Record next();

private:
    ReplayReader() = default;
    // The first screen size record outside the allowed sizes, said as a refusal.
    std::optional<std::string> first_bad_screen() const;
    std::string bytes_;
    std::size_t at_ = 0;
    ReplayHeader header_;
};

// The state checksums of a dump: one hash per top-level key, in key order.
std::vector<std::pair<std::string, std::uint32_t>> state_hashes(const nlohmann::json& dump);

} // namespace app
