// The analytics SDK as the game sees it: initialise, then progression events of a status and a text.
#pragma once

#include <memory>
#include <string>

namespace engine::sdk {

enum class ProgressionStatus { start, complete, fail };
const char* to_string(ProgressionStatus status);

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void initialize() = 0;
    virtual void progression_event(ProgressionStatus status, const std::string& progression) = 0;
};

// The analytics the game talks to: FileAnalytics until the application installs another.
std::shared_ptr<Analytics> analytics();
void set_analytics(std::shared_ptr<Analytics> sink); // null = a fresh FileAnalytics

} // namespace engine::sdk
