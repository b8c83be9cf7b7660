// Every number in the designer files has an allowed range, and a number outside it is refused
// with a message naming the file, the entry and the range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "content/ad_settings.h"
#include "content/assets.h"
#include "content/data_entry.h"
#include "content/data_error.h"
#include "content/game_data.h"
#include "content/shop_data.h"

using nlohmann::json;

namespace {

// The first argument is where the file lies, the second is the name that error messages carry.
// Passing the bare name lets the tests compare e.file() with it wherever the assets folder is.
json shipped(const std::string& file) {
    return content::DataEntry::read_file(content::assets_dir() + "/" + file, file);
}

// Every designer file and the check that reads it. A new file in assets/ fails the walk below
// until it is added here, so no file's numbers go unchecked.
const std::map<std::string, std::function<void(const json&)>> kParsers = {
    {"scene.json", [](const json& j) { content::parse_scene(j); }},
    {"levels.json", [](const json& j) { content::parse_levels(j); }},
    {"character.json", [](const json& j) { content::parse_character(j); }},
    {"outfits.json", [](const json& j) { content::parse_outfits(j); }},
    {"balls.json", [](const json& j) { content::parse_balls(j); }},
    {"identities.json", [](const json& j) { content::parse_identities(j); }},
    {"animation.json", [](const json& j) { content::parse_animation(j); }},
    {"shop.json",
     [](const json& j) {
         // The shop check also needs the balls and the outfits. Both are read again from the
         // shipped files, so the number under test in the shop's own data is the one thing that
         // can be wrong.
         content::parse_shop(j, content::parse_balls(shipped("balls.json")),
                             content::parse_outfits(shipped("outfits.json")));
     }},
    {"ads.json", [](const json& j) { content::parse_ad_settings(j); }},
};

// at() throws for a file that is not in the table, and the walk below asks contains() first so
// that it can report such a file by name.
void parse(const std::string& file, const json& j) {
    kParsers.at(file)(j);
}

// "/levels/0/sub_levels/1/target/radius" as the data check names it: "levels[0].sub_levels[1].target.radius".
std::string entry_name(const json::json_pointer& at) {
    // Starts at 1 to skip the leading slash. "/levels/0/id" adds "levels", then "[0]" because that
    // part is all digits, then ".id". The pointer to the whole document has no parts and gives an
    // empty name. After the last slash, npos - start is long enough for substr to take the rest.
    std::string out;
    std::string rest = at.to_string();
    size_t start = 1;
    while (start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash - start);
        const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        out += index ? "[" + part + "]" : (out.empty() ? "" : ".") + part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// Walks the tree depth first and appends a pointer for each number it meets. Booleans, strings and
// nulls add nothing.
void numbers_of(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    if (j.is_number()) out.push_back(at);
    if (j.is_object())
        for (const auto& [key, value] : j.items())
            numbers_of(value, at / key, out);
    if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i)
            numbers_of(j[i], at / i, out);
}

TEST(DataRanges, EveryShippedNumberHasARangeThatRefusesHugeValuesByName) {
    size_t checked = 0;
    for (const auto& f : std::filesystem::directory_iterator(content::assets_dir())) {
        const std::string file = f.path().filename().string();
        if (f.path().extension() != ".json") continue;
        if (!kParsers.contains(file)) {
            ADD_FAILURE() << file << " has no entry in kParsers: add the check that reads it";
            // Reports the unknown file and goes on, so the other files are still checked in the
            // same run.
            continue;
        }
        const json original = shipped(file);
        std::vector<json::json_pointer> numbers;
        numbers_of(original, json::json_pointer(), numbers);
        for (const auto& at : numbers) {
            // The integer matters as much as the two doubles: 2^40 does not fit in 32 bits and its
            // low 32 bits are all zero, so a check made after narrowing to int would see 0 and
            // could accept it.
            for (const json& bad : {json(1e300), json(-1e300), json(std::int64_t{1} << 40)}) {
                SCOPED_TRACE(file + " " + at.to_string() + " = " + bad.dump());
                // Each attempt starts from a new copy, so exactly one number is wrong and the
                // error can be matched to its place.
                json j = original;
                j[at] = bad;
                try {
                    parse(file, j);
                    ADD_FAILURE() << "accepted";
                } catch (const content::DataError& e) {
                    EXPECT_EQ(e.file(), file);
                    // rfind(x, 0) == 0 means "starts with x". The error may name a parent of the
                    // number, such as "decorations[1].position" for one coordinate of it. An empty
                    // entry would also match, which is why the next line refuses one.
                    EXPECT_EQ(entry_name(at).rfind(e.entry(), 0), 0u) << e.what();
                    EXPECT_FALSE(e.entry().empty()) << e.what();
                }
                ++checked;
            }
        }
    }
    // Guards against a walk that finds nothing. Each number is tried three times, so passing takes
    // at least 334 numbers.
    EXPECT_GT(checked, 1000u) << "the walk found the files' numbers";
}

struct OutOfRange {
    const char* file;
    // Changes one value in a fresh copy of the shipped file, so the file itself must be valid and
    // must contain the entry being changed.
    std::function<void(json&)> spoil;
    const char* message; // DataError::what()
};

TEST(DataRanges, OutOfRangeMessagesNameFileEntryAndTheAllowedRange) {
    // Some cases sit just past a limit, such as note 128 where 127 is the last allowed, or a mass
    // of 0 where the range says "more than 0". 2^63 is the first value too large for a signed
    // 64-bit integer, so its message shows that it was not read as a negative number.
    const OutOfRange cases[] = {
        {"scene.json", [](json& j) { j["effect_pools"][0]["size"] = 1000000000; },
         "scene.json: effect_pools[0].size: is 1000000000, must be from 1 to 256 (a pool needs at least 1 "
         "copy)"},
        {"scene.json", [](json& j) { j["sub_level_marks"] = 1000000000; },
         "scene.json: sub_level_marks: is 1000000000, must be from 1 to 12 (marks under the level caption)"},
        {"levels.json", [](json& j) { j["levels"][1]["level_id"] = std::int64_t{1} << 40; },
         "levels.json: levels[1].level_id: is 1099511627776, must be from 0 to 9999"},
        {"levels.json", [](json& j) { j["levels"][0]["level_id"] = std::uint64_t{1} << 63; },
         "levels.json: levels[0].level_id: is 9223372036854775808, must be from 0 to 9999"},
        {"levels.json", [](json& j) { j["levels"][0]["sub_levels"][2]["target"]["radius"] = 1e300; },
         "levels.json: levels[0].sub_levels[2].target.radius: is 1e+300, must be more than 0 and at most 20"},
        {"levels.json", [](json& j) { j["levels"][0]["sub_levels"][1]["target"]["slide_speed"] = 1.5; },
         "levels.json: levels[0].sub_levels[1].target.slide_speed: is 1.5, must be more than 0 and at most "
         "0.8 "
         "(units a second; above 0.8 an aimed throw cannot land)"},
        {"levels.json", [](json& j) { j["levels"][2]["decorations"][1]["position"][1] = -5000; },
         "levels.json: levels[2].decorations[1].position: y is -5000, must be from -1000 to 1000"},
        {"scene.json", [](json& j) { j["ambience"]["notes"][0] = 128; },
         "scene.json: ambience.notes[0]: is 128, must be from 0 to 127 (a note number)"},
        {"scene.json", [](json& j) { j["camera"]["field_of_view"] = 0.5; },
         "scene.json: camera.field_of_view: is 0.5, must be from 1 to 179 (degrees)"},
        {"character.json", [](json& j) { j["ball"]["mass"] = 0; },
         "character.json: ball.mass: is 0, must be more than 0 and at most 1000"},
        {"animation.json", [](json& j) { j["states"][1]["length"] = -1; },
         "animation.json: states[1].length: is -1, must be more than 0 and at most 600 (seconds)"},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(c.message);
        json j = shipped(c.file);
        c.spoil(j);
        try {
            parse(c.file, j);
            ADD_FAILURE() << "accepted";
        } catch (const content::DataError& e) {
            // Compares the whole text, so a changed limit, unit or wording in the data check has
            // to be repeated in the table above.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(DataRanges, ANumberTooBigForTheReaderIsNamedAsBadJson) {
    const std::string folder = ::testing::TempDir() + "/ranges_json";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/scene.json";
    {
        // The inner block closes the stream, and so flushes the text to disk, before the file is
        // read back.
        std::ofstream out(path);
        // 1e400 is well-formed JSON but lies above the largest double, about 1.8e308. The reader
        // itself rejects it, so no range check ever sees the number and the error has to come from
        // reading the file.
        out << "{ \"match_seconds\": 1e400 }";
    }
    try {
        content::DataEntry::read_file(path, "scene.json");
        FAIL() << "accepted";
    } catch (const content::DataError& e) {
        EXPECT_EQ(e.file(), "scene.json");
        EXPECT_NE(e.problem().find("is not valid JSON"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
}

} // namespace
