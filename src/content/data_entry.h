// Reads one entry of a designer file and knows its own address, so every complaint names it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace content {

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
    int integer(const char* key) const;
    float number(const char* key) const;
    float number_or(const char* key, float fallback) const;
    bool flag_or(const char* key, bool fallback) const;
    engine::Vec3 vec3(const char* key) const;
    engine::Vec3 vec3_or(const char* key, engine::Vec3 fallback) const;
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
