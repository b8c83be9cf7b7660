// Checks for command-line values, with messages that say what is allowed in plain words.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace app::checks {

// A number in [min, max] (or (min, max] when `min_excluded`), finite: NaN and infinities are
// refused everywhere. Messages read "must be at least 1, got "0"" or "must be from 0 to 90".
CLI::Validator number(double min, double max, bool min_excluded = false);
// The same for whole numbers: "1.5" and "1e3" are refused with their own message.
CLI::Validator whole_number(long long min, long long max);
// A seed: a whole number from 0 to 2^64 - 1.
CLI::Validator seed();
// A text that names something (a folder, a file): an empty one is refused.
CLI::Validator not_empty(const char* what);
// A file that exists and is not a folder.
CLI::Validator existing_file();

// Width and height of "WxH" (both from kMinSide to kMaxSide), or nothing.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
struct Size {
    int width = 0;
    int height = 0;
};
std::optional<Size> parse_size(const std::string& text);
// The one message for every bad --size.
std::string size_problem(const std::string& text);

// A number as a person writes it: 90, 0.5, 31536000.
std::string format_number(double value);

} // namespace app::checks
