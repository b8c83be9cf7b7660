// Our analytics stand-in: progression events appended as JSON lines to "analytics.jsonl" and logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/sdk/analytics.h"

namespace engine::sdk {

// One line per event: {"seq":1,"event":"progression","status":"start","progression":"...","time":0.5}
// where time is the game time of the current world (0 without one) and seq counts this run's
// events. The file is opened for each line in the data folder of that moment, so a test or a
// --data-dir that changes the folder is followed. Events sent before initialize() are dropped
// with a warning, as real services do. The file is never written through a link (see
// open_plain_file); at kFileLimit it moves to "analytics.jsonl.1" and a fresh one goes on. A last
// line without its line end, found by initialize(), is kept aside in "analytics.jsonl.cut-off".
class FileAnalytics : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kFileLimit = 4u << 20; // two days of play, about

    FileAnalytics() = default;
    explicit FileAnalytics(std::size_t file_limit) : file_limit_(file_limit) {}

    void initialize() override;
    void progression_event(ProgressionStatus status, const std::string& progression) override;

    bool initialized() const;
    static std::string file_path(); // in engine::data_folder::path()

private:
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::uint64_t sequence_ = 0;
    std::size_t file_limit_ = kFileLimit;
};

} // namespace engine::sdk
