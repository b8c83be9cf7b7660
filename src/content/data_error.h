// The one error a bad designer file raises: which file, which entry, what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace content {

// what() reads "levels.json: levels[2].sub_levels: has 3 sub-levels, a level needs at least 4".
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string entry, std::string problem)
        : std::runtime_error(file + ": " + (entry.empty() ? std::string("(top)") : entry) + ": " + problem),
          file_(std::move(file)), entry_(std::move(entry)), problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& entry() const { return entry_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string entry_;
    std::string problem_;
};

} // namespace content
