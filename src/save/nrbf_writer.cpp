// Writes one save record in the binary record format, laid out exactly as the platform's formatter does.
#include "save/nrbf_writer.h"

#include <cstdint>
#include <vector>

#include "save/save_format.h"

namespace save {

namespace {
class ByteSink {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            u8(static_cast<std::uint8_t>(u >> shift));
    }
    // The byte count as 7-bit groups, low group first, high bit = another group follows.
    void string(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            u8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        u8(static_cast<std::uint8_t>(n));
        out_.append(s);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// A member that holds no grid is written as a grid of no rows: the shop then reads back
// "nothing owned" instead of a grid it cannot index.
const IntGrid& grid_or_empty(const IntGridRef& grid) {
    static const IntGrid empty(0, kGridColumns);
    return grid ? *grid : empty;
}
} // namespace

std::string write_save_record(const SaveRecord& record) {
    ByteSink out;
    out.u8(record_type::serialization_header);
    out.i32(kRecordObjectId);
    out.i32(-1); // HeaderId: no header array
    out.i32(1);  // MajorVersion
    out.i32(0);  // MinorVersion

    out.u8(record_type::binary_library);
    out.i32(kLibraryId);
    out.string(record.library_name);

    out.u8(record_type::class_with_members_and_types);
    out.i32(kRecordObjectId);
    out.string(record.class_name);
    out.i32(static_cast<std::int32_t>(record.members.size()));
    for (const SaveMember& m : record.members)
        out.string(m.name);
    for (const SaveMember& m : record.members) {
        out.u8(std::holds_alternative<int>(m.value) ? binary_type::primitive : binary_type::system_class);
    }
    for (const SaveMember& m : record.members) {
        if (std::holds_alternative<int>(m.value)) {
            out.u8(kPrimitiveInt32);
        } else {
            out.string(kGridClassName);
        }
    }
    out.i32(kLibraryId);

    // Grids get their ids in the order they are referred to; a grid held by two members is one
    // object, written once, as the platform's formatter does.
    std::vector<const IntGrid*> grids;
    for (const SaveMember& m : record.members) {
        if (const int* v = std::get_if<int>(&m.value)) {
            out.i32(*v);
            continue;
        }
        const IntGrid* grid = &grid_or_empty(std::get<IntGridRef>(m.value));
        size_t index = 0;
        while (index < grids.size() && grids[index] != grid)
            ++index;
        if (index == grids.size()) grids.push_back(grid);
        out.u8(record_type::member_reference);
        out.i32(kFirstArrayId + static_cast<std::int32_t>(index));
    }

    for (size_t i = 0; i < grids.size(); ++i) {
        const IntGrid& grid = *grids[i];
        out.u8(record_type::binary_array);
        out.i32(kFirstArrayId + static_cast<std::int32_t>(i));
        out.u8(kRectangularArray);
        out.i32(kGridRank);
        out.i32(grid.rows());
        out.i32(grid.cols());
        out.u8(binary_type::primitive);
        out.u8(kPrimitiveInt32);
        for (int v : grid.values())
            out.i32(v);
    }

    out.u8(record_type::message_end);
    return out.take();
}

} // namespace save
