// Reading designer entries with checks that name the file, the entry and the problem.
#include "content/data_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "content/data_error.h"

namespace content {

namespace {
// Wraps a JSON value with its file name and its path inside the file, so a failed check can say
// exactly where the trouble is. The keyed readers fetch through field, which throws when the key
// is missing, then check the kind, then any range, and convert last. Child entries extend the path
// of their parent, as in "character.path_points[2]". Problems leave as DataError; parse_color
// alone reports through a flag, which its callers turn into that error.
std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Whole numbers print in full, so 1000000 does not become 1e+06, while 0.25 takes the %g form. The
// limit of 1e15 also keeps the cast within long long, and infinity or NaN goes to %g.
std::string number_text(double v) {
    char buf[64];
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The value of a JSON number as a double, exactly enough to compare with a range: huge unsigned
// and signed integers stay huge instead of wrapping.
double number_of(const nlohmann::json& v) {
    // The unsigned test must come first, because is_number_integer is true for unsigned values as
    // well. Read as signed, a number above the int64 range would turn negative and might slip into
    // an allowed range.
    if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
    return v.get<double>();
}

std::string out_of_range(const nlohmann::json& v, const Range& r) {
    // As written in the file (the reader's own text of it), so a huge integer reads exactly.
    return "is " + v.dump() + ", " + r.describe();
}

const char* kind_of(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}
} // namespace

// With above_min the lower end is excluded: 0 and 5 read "must be more than 0 and at most 5",
// otherwise "must be from 0 to 5". A null reason adds nothing.
std::string Range::describe() const {
    std::string text = above_min
                           ? "must be more than " + number_text(min) + " and at most " + number_text(max)
                           : "must be from " + number_text(min) + " to " + number_text(max);
    if (why) text += std::string(" (") + why + ")";
    return text;
}

DataEntry::DataEntry(const nlohmann::json& value, std::string file, std::string path)
    : value_(value), file_(std::move(file)), path_(std::move(path)) {}

// The path is where the file is opened, the file name is what messages call it. Parser exceptions
// are turned into DataError, so callers have one type to catch.
nlohmann::json DataEntry::read_file(const std::string& path, const std::string& file_name) {
    std::ifstream in(path);
    if (!in) throw DataError(file_name, "", "cannot be opened (looked for " + path + ")");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        // A number too big for a double (1e400) is refused by the reader as well.
        throw DataError(file_name, "", std::string("is not valid JSON: ") + e.what());
    }
}

// Must never return: field dereferences its iterator right after a check that ends here, and shape
// has no return after its failure call.
void DataEntry::fail(const std::string& problem) const {
    throw DataError(file_, path_, problem);
}

void DataEntry::fail_field(const char* key, const std::string& problem) const {
    throw DataError(file_, join(path_, key), problem);
}

// False for a value that is not an object too, so the readers with a fallback use it there instead
// of throwing. A key that is present with a wrong value still throws.
bool DataEntry::has(const char* key) const {
    return value_.is_object() && value_.contains(key);
}

const nlohmann::json& DataEntry::field(const char* key) const {
    if (!value_.is_object()) fail(std::string("should be an object, is ") + kind_of(value_));
    auto it = value_.find(key);
    if (it == value_.end()) fail(std::string("missing field \"") + key + "\"");
    return *it;
}

DataEntry DataEntry::at(const char* key) const {
    const nlohmann::json& v = field(key);
    if (!v.is_object()) fail_field(key, std::string("should be an object, is ") + kind_of(v));
    return DataEntry(v, file_, join(path_, key));
}

// Only the list and its length are checked here. The kind of each element is checked when it is
// read, and its path carries the index, such as "outfits[1]".
std::vector<DataEntry> DataEntry::list(const char* key, size_t at_least) const {
    const nlohmann::json& v = field(key);
    if (!v.is_array()) fail_field(key, std::string("should be a list, is ") + kind_of(v));
    if (v.size() < at_least)
        fail_field(key, "has " + std::to_string(v.size()) + " entries, needs at least " +
                            std::to_string(at_least));
    std::vector<DataEntry> out;
    for (size_t i = 0; i < v.size(); ++i)
        out.emplace_back(v[i], file_, join(path_, key) + "[" + std::to_string(i) + "]");
    return out;
}

std::string DataEntry::text(const char* key) const {
    const nlohmann::json& v = field(key);
    if (!v.is_string()) fail_field(key, std::string("should be a text, is ") + kind_of(v));
    return v.get<std::string>();
}

std::string DataEntry::text_or(const char* key, std::string fallback) const {
    return has(key) ? text(key) : std::move(fallback);
}

// The range is checked before narrowing, so 5000000000 is refused as itself and not as a wrapped
// int, provided the range fits in an int. A value written as 2.0 is not a whole number to the
// parser and is refused.
int DataEntry::integer(const char* key, Range range) const {
    const nlohmann::json& v = field(key);
    if (!v.is_number_integer()) fail_field(key, std::string("should be a whole number, is ") + kind_of(v));
    if (!range.holds(number_of(v))) fail_field(key, out_of_range(v, range));
    return static_cast<int>(v.get<std::int64_t>());
}

// Whole numbers are accepted as well: 3 reads as 3.0. The range is tested on the double, before
// rounding to float.
float DataEntry::number(const char* key, Range range) const {
    const nlohmann::json& v = field(key);
    if (!v.is_number()) fail_field(key, std::string("should be a number, is ") + kind_of(v));
    if (!range.holds(number_of(v))) fail_field(key, out_of_range(v, range));
    return static_cast<float>(number_of(v));
}

float DataEntry::number_or(const char* key, float fallback, Range range) const {
    return has(key) ? number(key, range) : fallback;
}

// For elements of a list, which have no key: the error names this entry's own path.
int DataEntry::as_integer(Range range) const {
    if (!value_.is_number_integer()) fail(std::string("should be a whole number, is ") + kind_of(value_));
    if (!range.holds(number_of(value_))) fail(out_of_range(value_, range));
    return static_cast<int>(value_.get<std::int64_t>());
}

bool DataEntry::flag_or(const char* key, bool fallback) const {
    if (!has(key)) return fallback;
    const nlohmann::json& v = field(key);
    if (!v.is_boolean()) fail_field(key, std::string("should be true or false, is ") + kind_of(v));
    return v.get<bool>();
}

engine::Vec3 DataEntry::as_vec3(Range range) const {
    const nlohmann::json& v = value_;
    // The size is tested before any index is used; indexing a const JSON array past its end is
    // undefined.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        fail("should be a list of three numbers [x, y, z]");
    static const char* const kAxes[] = {"x", "y", "z"};
    // One range holds for all three axes, and the message names the axis at fault, as in "y is 12,
    // must be from 0 to 10".
    for (size_t i = 0; i < 3; ++i)
        if (!range.holds(number_of(v[i]))) fail(std::string(kAxes[i]) + " " + out_of_range(v[i], range));
    return {static_cast<float>(number_of(v[0])), static_cast<float>(number_of(v[1])),
            static_cast<float>(number_of(v[2]))};
}

// Wraps the field in an entry of its own so that errors from as_vec3 carry the key in their path.
engine::Vec3 DataEntry::vec3(const char* key, Range range) const {
    return DataEntry(field(key), file_, join(path_, key)).as_vec3(range);
}

engine::Vec3 DataEntry::vec3_or(const char* key, engine::Vec3 fallback, Range range) const {
    return has(key) ? vec3(key, range) : fallback;
}

// The flag turns true only at the very end. Each early return gives a default colour, so callers
// must test the flag before using the result.
engine::Color parse_color(const std::string& text, bool& ok) {
    ok = false;
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return {};
    // Alpha starts at 255, so the short form #rrggbb is fully opaque.
    unsigned channels[4] = {0, 0, 0, 255};
    // Each step reads the two hex digits at i + 1 and i + 2, past the '#'. For "#ff8000", i takes
    // 0, 2 and 4 and the channels become 255, 128 and 0.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char c = text[i + k];
            value *= 16;
            if (c >= '0' && c <= '9')
                value += static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value += static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value += static_cast<unsigned>(c - 'A' + 10);
            else
                return {};
        }
        channels[i / 2] = value;
    }
    ok = true;
    return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
}

engine::Color DataEntry::color(const char* key) const {
    const std::string t = text(key);
    bool ok = false;
    const engine::Color c = parse_color(t, ok);
    if (!ok) fail_field(key, "\"" + t + "\" is not a colour (write #rrggbb or #rrggbbaa)");
    return c;
}

std::vector<engine::Color> DataEntry::colors(const char* key, size_t at_least) const {
    const nlohmann::json& v = field(key);
    if (!v.is_array()) fail_field(key, "should be a list of colours");
    if (v.size() < at_least)
        fail_field(key, "has " + std::to_string(v.size()) + " colours, needs at least " +
                            std::to_string(at_least));
    std::vector<engine::Color> out;
    for (size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        // An element that is not a text becomes an empty one, which parse_color refuses for its
        // length, so both mistakes end in the same error.
        const std::string t = v[i].is_string() ? v[i].get<std::string>() : std::string();
        out.push_back(parse_color(t, ok));
        if (!ok)
            throw DataError(file_, join(path_, key) + "[" + std::to_string(i) + "]",
                            "is not a colour (write #rrggbb)");
    }
    return out;
}

engine::PrimitiveShape DataEntry::shape(const char* key) const {
    const std::string t = text(key);
    using engine::PrimitiveShape;
    // Names are compared with the engine's own text for each shape. A new shape must be added to
    // this list and to the message below.
    for (PrimitiveShape s : {PrimitiveShape::box, PrimitiveShape::sphere, PrimitiveShape::capsule,
                             PrimitiveShape::cylinder, PrimitiveShape::plane})
        if (t == engine::to_string(s)) return s;
    fail_field(key, "\"" + t + "\" is not a shape (box, sphere, capsule, cylinder or plane)");
}

} // namespace content
