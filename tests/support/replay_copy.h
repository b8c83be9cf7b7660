// Copies a replay through the reader and the writer, editing it on the way: its header, and the
// keys of its first checksum. The tests that hand-edit recordings start from here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "app/replay_file.h"

namespace testsupport {

using ReplayKeys = std::vector<std::pair<std::string, std::uint32_t>>;

inline void copy_replay(const std::string& from, const std::string& to,
                        const std::function<void(app::ReplayHeader&)>& edit_header,
                        const std::function<void(ReplayKeys&)>& edit_first_checksum = nullptr) {
    std::string error;
    auto reader = app::ReplayReader::open(from, &error);
    ASSERT_TRUE(reader) << error;
    app::ReplayHeader header = reader->header();
    if (edit_header) edit_header(header);
    auto writer = app::ReplayWriter::create(to, header, &error);
    ASSERT_TRUE(writer) << error;
    int w = header.width, h = header.height;
    double second = 0.0;
    for (;;) {
        auto r = reader->next();
        if (auto* f = std::get_if<app::ReplayFrame>(&r)) {
            if (f->screen) std::tie(w, h) = *f->screen;
            for (const auto& e : f->events)
                writer->record(e);
            writer->begin_frame(f->dt, w, h);
            writer->end_frame(second, nullptr);
        } else if (auto* k = std::get_if<app::ReplayChecksum>(&r)) {
            if (second == 0.0 && edit_first_checksum) edit_first_checksum(k->keys);
            second += 1.0;
            writer->end_frame(second, &k->keys);
        } else {
            break;
        }
    }
}

} // namespace testsupport
