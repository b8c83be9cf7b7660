// Checks for command-line values: finite numbers in ranges, whole numbers, names, files, sizes.
#include "app/option_checks.h"

#include "platform/core/quote.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app::checks {

namespace {

// Turns the text of a command-line value into either silence or a message in plain words. A CLI11
// validator here is a lambda that returns an empty string to accept and a message to refuse, and
// it leaves the text as it was. The numeric ones parse the text, compare the result with limits
// captured by value, and build a refusal from range_problem() and got(). parse_size() stands
// apart: it returns the two sides or nothing, and size_problem() words its failure.
std::string got(const std::string& text) {
    return ", got " + engine::quote_text(text);
}

// What a range allows, said the way a person would.
std::string range_problem(double value, double min, double max, bool min_excluded) {
    // Two limits within a million are short enough to state as one range. Otherwise only the
    // crossed limit is named: 0 against (0, 31536000] gives "must be more than 0".
    const bool small = std::fabs(max) <= 1e6 && std::fabs(min) <= 1e6;
    if (small && !min_excluded) return "must be from " + format_number(min) + " to " + format_number(max);
    if (value <= min)
        return std::string("must be ") + (min_excluded ? "more than " : "at least ") + format_number(min);
    return "must be at most " + format_number(max);
}

bool in_range(double value, double min, double max, bool min_excluded) {
    return (min_excluded ? value > min : value >= min) && value <= max;
}

} // namespace

std::string format_number(double value) {
    char buf[64];
    // Below 1e15 the cast to long long is exact, and it avoids %g, which would print 31536000 as
    // 3.1536e+07.
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

CLI::Validator number(double min, double max, bool min_excluded) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            errno = 0;
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5x" leaves end short of the
            // text's end. Empty text needs its own test, because there end equals both.
            if (text.empty() || end != text.c_str() + text.size()) return "expects a number" + got(text);
            // strtod accepts "nan" and "inf" as numbers, so they are refused here, as is 1e999,
            // which overflows.
            if (!std::isfinite(v) || errno == ERANGE) return "must be a finite number" + got(text);
            if (!in_range(v, min, max, min_excluded))
                return range_problem(v, min, max, min_excluded) + got(text);
            return {};
        },
        "");
}

CLI::Validator whole_number(long long min, long long max) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || end != text.c_str() + text.size()) {
                // The second parse only picks the message: "inf" and "1e999" must be finite, while
                // "1.5" and "1e3" are not whole numbers.
                const double d = std::strtod(text.c_str(), &end);
                if (!text.empty() && end == text.c_str() + text.size() && !std::isfinite(d))
                    return "must be a finite number" + got(text);
                return "expects a whole number" + got(text);
            }
            // On overflow strtoll returns its own extreme, which says nothing about the text, so
            // errno is tested first. 1e300 with the sign of the first character then stands in for
            // the value.
            if (errno == ERANGE || v < min || v > max)
                return range_problem(errno == ERANGE ? (text[0] == '-' ? -1e300 : 1e300)
                                                     : static_cast<double>(v),
                                     static_cast<double>(min), static_cast<double>(max), false) +
                       got(text);
            return {};
        },
        "");
}

CLI::Validator seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            errno = 0;
            // Called for errno alone: 18446744073709551616 sets ERANGE. Signs never get here, as
            // strtoull would wrap "-1" to the largest seed.
            if (digits) std::strtoull(text.c_str(), nullptr, 10);
            if (!digits || errno == ERANGE)
                return "must be a whole number from 0 to 18446744073709551615" + got(text);
            return {};
        },
        "");
}

CLI::Validator not_empty(const char* what) {
    const std::string name = what;
    return CLI::Validator(
        [name](std::string& text) -> std::string {
            if (text.empty()) return "must name " + name + ", got an empty text";
            return {};
        },
        "");
}

CLI::Validator existing_file() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "must name a file, got an empty text";
            std::error_code ec;
            const auto status = std::filesystem::status(text, ec);
            // A path whose status cannot be read counts as missing. Links are followed, so a link
            // to a folder is refused as a folder.
            if (ec || !std::filesystem::exists(status)) return "no such file: " + engine::quote_text(text);
            if (std::filesystem::is_directory(status))
                return "is a folder, not a file: " + engine::quote_text(text);
            return {};
        },
        "");
}

std::optional<Size> parse_size(const std::string& text) {
    const size_t x = text.find('x');
    // At most five characters a side keeps std::stoi below from overflowing. "x960", "540x" and
    // "123456x960" end here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5)
        return std::nullopt;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const Size s{std::stoi(w), std::stoi(h)};
    if (s.width < kMinSide || s.height < kMinSide || s.width > kMaxSide || s.height > kMaxSide)
        return std::nullopt;
    return s;
}

std::string size_problem(const std::string& text) {
    return "--size: expects WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinSide) + " to " +
           std::to_string(kMaxSide) + " (like 540x960)" + got(text);
}

} // namespace app::checks
