// Reads one entry of a designer file and knows its own address, so every complaint names it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace content {

// What a designer number may be: from min to max, both included unless `above_min` (then more
// than min). Every number the game reads from its files has one, so a slip of the keyboard
// (1e9 copies of an effect, a level id of 2^40) stops at load with a message, not in a build.
struct Range {
    double min;
    double max;
    bool above_min = false;
    const char* why = nullptr; // said after the range, in brackets
    bool holds(double v) const { return (above_min ? v > min : v >= min) && v <= max; }
    // "must be from 1 to 256", "must be more than 0 and at most 100".
    std::string describe() const;
};

// A view of one JSON value plus where it sits ("levels.json", "levels[1].sub_levels[0]").
// Every accessor checks presence and type and throws DataError naming this entry; the data
// that comes out is trusted by the builders.
class DataEntry {
public:
    DataEntry(const nlohmann::json& value, std::string file, std::string path = {});

    static nlohmann::json read_file(const std::string& path, const std::string& file_name);

    const nlohmann::json& json() const { return value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

    bool has(const char* key) const;
    DataEntry at(const char* key) const;
    // The array under key; every element is an entry of its own.
    std::vector<DataEntry> list(const char* key, size_t at_least = 0) const;

    std::string text(const char* key) const;
    std::string text_or(const char* key, std::string fallback) const;
    int integer(const char* key, Range range) const;
    float number(const char* key, Range range) const;
    float number_or(const char* key, float fallback, Range range) const;
    bool flag_or(const char* key, bool fallback) const;
    // Every component in `range`.
    engine::Vec3 vec3(const char* key, Range range) const;
    engine::Vec3 vec3_or(const char* key, engine::Vec3 fallback, Range range) const;
    // This entry itself as a whole number or a point (an element of a list of them).
    int as_integer(Range range) const;
    engine::Vec3 as_vec3(Range range) const;
    // "#rrggbb" or "#rrggbbaa".
    engine::Color color(const char* key) const;
    std::vector<engine::Color> colors(const char* key, size_t at_least) const;
    // "box", "sphere", "capsule", "cylinder" or "plane".
    engine::PrimitiveShape shape(const char* key) const;

    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void fail_field(const char* key, const std::string& problem) const;

private:
    const nlohmann::json& field(const char* key) const;

    const nlohmann::json& value_;
    std::string file_;
    std::string path_;
};

engine::Color parse_color(const std::string& text, bool& ok);

} // namespace content
