// Our analytics stand-in: progression events appended as JSON lines to "analytics.jsonl" and logged.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/sdk/analytics.h"

namespace engine::sdk {

// One line per event: {"seq":1,"event":"progression","status":"start","progression":"...","time":0.5}
// where time is the game time of the current world (0 without one) and seq counts this run's
// events. The file is opened for each line in the data folder of that moment, so a test or a
// --data-dir that changes the folder is followed. Events sent before initialize() are dropped
// with a warning, as real services do.
class FileAnalytics : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    void initialize() override;
    void progression_event(ProgressionStatus status, const std::string& progression) override;

    bool initialized() const;
    static std::string file_path(); // in engine::data_folder::path()

private:
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::uint64_t sequence_ = 0;
};

} // namespace engine::sdk
