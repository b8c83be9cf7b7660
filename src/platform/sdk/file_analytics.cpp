// FileAnalytics: the JSON line, the append, the log line; and the current analytics.
#include "platform/sdk/file_analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/world.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::shared_ptr<Analytics> g_analytics;
} // namespace

const char* to_string(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::start:
        return "start";
    case ProgressionStatus::complete:
        return "complete";
    case ProgressionStatus::fail:
        return "fail";
    }
    return "start";
}

std::shared_ptr<Analytics> analytics() {
    std::lock_guard lock(g_mutex);
    if (!g_analytics) g_analytics = std::make_shared<FileAnalytics>();
    return g_analytics;
}

void set_analytics(std::shared_ptr<Analytics> sink) {
    std::lock_guard lock(g_mutex);
    g_analytics = sink ? std::move(sink) : std::make_shared<FileAnalytics>();
}

std::string FileAnalytics::file_path() {
    return data_folder::path() + "/" + kFileName;
}

void FileAnalytics::initialize() {
    std::lock_guard lock(mutex_);
    if (initialized_) return;
    initialized_ = true;
    log::info("Analytics initialised");
}

bool FileAnalytics::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void FileAnalytics::progression_event(ProgressionStatus status, const std::string& progression) {
    std::lock_guard lock(mutex_);
    if (!initialized_) {
        log::warning("Analytics: event before initialisation dropped: " + progression);
        return;
    }
    const World* world = World::current();
    const nlohmann::json line = {
        {"seq", ++sequence_},
        {"event", "progression"},
        {"status", to_string(status)},
        {"progression", progression},
        {"time", world ? world->time().time : 0.0},
    };
    const std::string path = file_path();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    out.flush();
    if (!out) log::error("Analytics: cannot append to " + path);
    log::info(std::string("Analytics progression ") + to_string(status) + ": " + progression);
}

} // namespace engine::sdk
