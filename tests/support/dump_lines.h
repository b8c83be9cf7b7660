// The JSON dumps among a run's output lines: every line that opens with '{', parsed (a line that
// is not JSON after all comes back as a discarded value, which a test's checks then fail on).
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<nlohmann::json> dumps_of(const std::string& out) {
    std::vector<nlohmann::json> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            found.push_back(nlohmann::json::parse(line, nullptr, false));
    return found;
}

} // namespace testsupport
