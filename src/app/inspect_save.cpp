// tossball --inspect-save FILE: prints a save file as one JSON object, or why it is not one.
#include "app/inspect_save.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "save/nrbf_reader.h"
#include "save/save_format.h"

namespace app {

namespace {
// Turns a save file into one line of JSON on standard output, or a reason on standard error. The
// file is read under a size limit, parsed into a record, and its members are converted one by one,
// with a grid becoming an array of row arrays.
nlohmann::ordered_json grid_rows(const save::IntGrid& grid) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int r = 0; r < grid.rows(); ++r) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int c = 0; c < grid.cols(); ++c)
            row.push_back(grid.at(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::ordered_json to_json(const save::SaveRecord& record) {
    // The ordered JSON type keeps members in the order the record holds them; a plain one would
    // sort them by name.
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (const save::SaveMember& m : record.members) {
        if (const int* v = std::get_if<int>(&m.value)) {
            members[m.name] = *v;
        } else {
            // A member that is not an int must hold a grid reference, or std::get throws.
            members[m.name] = grid_rows(*std::get<save::IntGridRef>(m.value));
        }
    }
    return {{"class", record.class_name}, {"library", record.library_name}, {"members", std::move(members)}};
}
} // namespace

int inspect_save_main(const std::string& path) {
    // Checked apart from the read, so a mistyped path gets its own message.
    if (!engine::file_exists(path)) {
        std::fprintf(stderr, "%s: no such file\n", path.c_str());
        return 1;
    }
    const std::optional<std::string> bytes = engine::read_file(path, save::kMaxSaveFileBytes);
    if (!bytes) {
        std::fprintf(stderr, "%s: not a valid save file: it cannot be read or is larger than %zu bytes\n",
                     path.c_str(), save::kMaxSaveFileBytes);
        return 1;
    }
    const save::ReadResult read = save::read_save_record(*bytes);
    if (!read.record) {
        std::fprintf(stderr, "%s: not a valid save file: %s\n", path.c_str(), read.error.c_str());
        return 1;
    }
    // An indent of -1 keeps the output on one line. Bytes that are not valid UTF-8 are replaced,
    // where the default handler would throw.
    const std::string text =
        to_json(*read.record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    return 0;
}

} // namespace app
