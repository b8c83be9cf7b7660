// Reads one save file of the binary record format, refusing everything but the five record classes.
//
// Sections: UTF-8 check | Reader (fields, then the records in file order) | read_save_record
//
// A save file is a fixed sequence, and the reader walks it once in that order: header, library,
// class with members and types, member values, one array record per referred grid, message end,
// and nothing after it. Any other record kind, any id seen twice and any reference that is not
// a grid of the right shape ends the read with a reason.
#include "save/nrbf_reader.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "save/save_format.h"
#include "save/save_schema.h"

namespace save {

namespace {

// ---- UTF-8 check --------------------------------------------------------------------------

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
    size_t i = 0;
    // Each turn decodes one whole character, so i always stands on a lead byte at the top of the
    // loop.
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        // The high bits of the lead byte tell how many continuation bytes follow, and min is the
        // smallest code point that needs that length. E2 82 AC takes the three-byte case: cp goes
        // 0x2, 0x82, 0x20AC, which is above min 0x800.
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1Fu, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0Fu, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07u, min = 0x10000;
        } else {
            // A continuation byte in lead position (0x80 to 0xBF) or a lead of 0xF8 and above ends
            // here.
            return false;
        }
        // The remaining count includes the lead byte, so it must be greater than extra. This also
        // keeps s[i + k] below inside the text.
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Comparing with min catches overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Names from a file go into log lines and terminals; control characters do not.
std::string printable(std::string_view s) {
    std::string out;
    // Bytes from 0x80 up pass unchanged, so multi-byte characters survive. The cast matters where
    // char is signed: such bytes would be negative and count as control characters.
    for (char c : s)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    return out;
}

// ---- Reader -------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    ReadResult run() {
        ReadResult result;
        if (bytes_.size() > kMaxSaveFileBytes) {
            result.error = "the file has " + std::to_string(bytes_.size()) + " bytes, more than the " +
                           std::to_string(kMaxSaveFileBytes) + " a save file may have";
            return result;
        }
        SaveRecord record;
        // The order is the file's order and the steps depend on it: class_record sets shape_,
        // member_values walks that shape and fills pending_, and arrays works through pending_.
        // The first step to fail has already set error_, and the && chain keeps later steps from
        // running on half-set state.
        if (header() && library(record) && class_record(record) && member_values(record) && arrays(record) &&
            message_end()) {
            // The record is handed over only after the message end was accepted, so a caller never
            // sees a partly filled one.
            result.record = std::move(record);
            return result;
        }
        result.error = error_;
        return result;
    }

private:
    // A grid member whose array comes later in the file: the member's index in the record, the
    // array id it refers to, and whether that array has been read.
    struct PendingGrid {
        size_t member;
        std::int32_t id;
        bool resolved = false;
    };

    // Only a view, so the caller's bytes must outlive the Reader.
    std::string_view bytes_;
    size_t pos_ = 0;
    // Where the field being read began. Errors report this offset rather than pos_, which has
    // usually moved past the field by the time its value is judged.
    size_t field_start_ = 0;
    std::string error_;
    std::int32_t root_id_ = 0;
    std::int32_t library_id_ = 0;
    std::int32_t object_id_ = 0;
    // The expected layout of the class named in the file; null until class_record has found it, so
    // member_values must not run before.
    const ClassShape* shape_ = nullptr;
    std::vector<std::int32_t> seen_ids_;
    std::vector<PendingGrid> pending_;

    // Cannot wrap below zero, because pos_ advances only after a check that enough bytes remain.
    size_t left() const { return bytes_.size() - pos_; }

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(const std::string& why) {
        error_ = "at byte " + std::to_string(field_start_) + ": " + why;
        return false;
    }

    bool u8(std::uint8_t& v, const char* what) {
        field_start_ = pos_;
        if (left() < 1) return fail(std::string("the file ends before ") + what);
        v = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }

    bool i32(std::int32_t& v, const char* what) {
        field_start_ = pos_;
        if (left() < 4) return fail(std::string("the file ends inside ") + what);
        std::uint32_t u = 0;
        // Lowest byte first, whatever the machine's own order: 2C 01 00 00 gives 0x2C + 0x100 =
        // 300. The value is built unsigned so that the top byte can be shifted into the sign bit
        // without signed overflow.
        for (int k = 0; k < 4; ++k)
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_++])) << (8 * k);
        v = static_cast<std::int32_t>(u);
        return true;
    }

    // Consumes the kind byte even when it is the wrong one; that does no harm, since a mismatch
    // ends the whole read.
    bool expect_record(std::uint8_t want, const char* what) {
        std::uint8_t kind = 0;
        if (!u8(kind, what)) return false;
        if (kind != want) {
            return fail(std::string("expected ") + what + " (record " + std::to_string(want) +
                        "), found record " + std::to_string(kind));
        }
        return true;
    }

    // Length-prefixed UTF-8: the byte count in at most five 7-bit groups, low group first.
    bool string(std::string& s, const char* what) {
        // Kept because each u8 call moves field_start_; errors about the length or the text should
        // point to the start of the whole string.
        const size_t start = pos_;
        std::uint64_t length = 0;
        for (int group = 0;; ++group) {
            std::uint8_t b = 0;
            if (!u8(b, what)) return false;
            // Each byte adds seven bits: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. Five groups
            // can reach 35 bits, hence the 64-bit total.
            length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * group);
            if (!(b & 0x80)) break;
            // Group 4 is the fifth byte; if it still announces another one, the length is refused
            // before a sixth is read.
            if (group == 4) {
                field_start_ = start;
                return fail(std::string("the length of ") + what + " runs past five bytes");
            }
        }
        field_start_ = start;
        if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return fail(std::string("the length of ") + what + " is out of range");
        }
        // Compared before substr, which would otherwise quietly shorten the text to what is left.
        if (length > left()) {
            return fail(std::string(what) + " has " + std::to_string(length) + " bytes but only " +
                        std::to_string(left()) + " are left");
        }
        const std::string_view text = bytes_.substr(pos_, static_cast<size_t>(length));
        if (!valid_utf8(text)) return fail(std::string(what) + " is not valid UTF-8");
        s.assign(text);
        // Moves only after the text was accepted, so pos_ is still at the first text byte during
        // the checks above.
        pos_ += static_cast<size_t>(length);
        return true;
    }

    // Library and object ids share one numbering; each is given once.
    bool new_id(std::int32_t& id, const char* what) {
        if (!i32(id, what)) return false;
        if (id <= 0) return fail(std::string(what) + " " + std::to_string(id) + " is not positive");
        // A plain search is enough, as the list holds just the library, the object and the arrays
        // its members refer to.
        for (std::int32_t seen : seen_ids_) {
            if (seen == id) return fail(std::string(what) + " " + std::to_string(id) + " is used twice");
        }
        seen_ids_.push_back(id);
        return true;
    }

    // ---- records, in file order ----

    bool header() {
        if (!expect_record(record_type::serialization_header, "the serialization header")) return false;
        std::int32_t header_id = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        if (!i32(root_id_, "the root id") || !i32(header_id, "the header id")) return false;
        // The header id names an array of remote-call headers; saves have none and readers ignore it.
        if (!i32(major, "the major version")) return false;
        // Judged before the next field is read, so that the reported offset is still that of the
        // major version.
        if (major != 1) return fail("major version " + std::to_string(major) + ", expected 1");
        if (!i32(minor, "the minor version")) return false;
        if (minor != 0) return fail("minor version " + std::to_string(minor) + ", expected 0");
        return true;
    }

    bool library(SaveRecord& record) {
        return expect_record(record_type::binary_library, "the library record") &&
               new_id(library_id_, "library id") && string(record.library_name, "the library name");
    }

    bool class_record(SaveRecord& record) {
        if (!expect_record(record_type::class_with_members_and_types, "the class record")) return false;
        if (!new_id(object_id_, "object id")) return false;
        if (!string(record.class_name, "the class name")) return false;
        // The name read from the file selects the layout that everything after it is checked
        // against; a name without a layout stops the read here.
        shape_ = find_class_shape(record.class_name);
        if (!shape_) return fail("unknown record class \"" + printable(record.class_name) + "\"");
        const std::string cls = record.class_name;

        std::int32_t count = 0;
        if (!i32(count, "the member count")) return false;
        if (count < 0 || static_cast<size_t>(count) != shape_->members.size()) {
            return fail(cls + " has " + std::to_string(count) + " members, expected " +
                        std::to_string(shape_->members.size()));
        }
        // Sized from the known layout, and kept parallel to it: record.members[i] always belongs
        // to shape_->members[i], which member_values relies on.
        record.members.resize(shape_->members.size());
        for (size_t i = 0; i < shape_->members.size(); ++i) {
            if (!string(record.members[i].name, "a member name")) return false;
            if (record.members[i].name != shape_->members[i].name) {
                return fail(cls + " member " + std::to_string(i) + " is \"" +
                            printable(record.members[i].name) + "\", expected " +
                            std::string(shape_->members[i].name));
            }
        }
        // The format lists the type bytes of all members first and their additional type details
        // afterwards, so two passes over the members are needed. Merging them would misread a
        // class with more than one member.
        for (const MemberShape& m : shape_->members) {
            std::uint8_t type = 0;
            if (!u8(type, "a member type")) return false;
            const std::uint8_t want =
                m.kind == MemberKind::int32 ? binary_type::primitive : binary_type::system_class;
            if (type != want)
                return fail(std::string(m.name) + " has member type " + std::to_string(type) + ", expected " +
                            std::to_string(want));
        }
        // The second pass: an Int32 member has one more byte here, a grid member has a class name
        // string.
        for (const MemberShape& m : shape_->members) {
            if (m.kind == MemberKind::int32) {
                std::uint8_t primitive = 0;
                if (!u8(primitive, "a primitive type")) return false;
                if (primitive != kPrimitiveInt32) return fail(std::string(m.name) + " is not an Int32");
                continue;
            }
            std::string type_name;
            if (!string(type_name, "a member class name")) return false;
            if (type_name != kGridClassName) return fail(std::string(m.name) + " is not a System.Int32[,]");
        }
        std::int32_t library_ref = 0;
        if (!i32(library_ref, "the class's library id")) return false;
        // The class must name the library record read just before it, the only one a save
        // contains.
        if (library_ref != library_id_)
            return fail("the class refers to library " + std::to_string(library_ref) + ", not " +
                        std::to_string(library_id_));
        // Possible only now: the header gives the root id before the object's own id is known.
        if (root_id_ != object_id_)
            return fail("the header's root id " + std::to_string(root_id_) + " is not the record's id " +
                        std::to_string(object_id_));
        return true;
    }

    bool member_values(SaveRecord& record) {
        for (size_t i = 0; i < shape_->members.size(); ++i) {
            // An Int32 stands directly in the value list, while a grid leaves only a reference
            // here and its array record follows after all the values.
            if (shape_->members[i].kind == MemberKind::int32) {
                std::int32_t v = 0;
                if (!i32(v, "a member value")) return false;
                record.members[i].value = v;
                continue;
            }
            if (!expect_record(record_type::member_reference, "a member reference")) return false;
            std::int32_t ref = 0;
            if (!i32(ref, "a referred id")) return false;
            // Ids that can already be ruled out are refused here, where the message can name the
            // member. Whether an array with the id really follows shows in arrays().
            if (ref <= 0 || ref == object_id_ || ref == library_id_) {
                return fail(record.members[i].name + " refers to " + std::to_string(ref) +
                            ", which is not an array");
            }
            pending_.push_back({i, ref, false});
        }
        return true;
    }

    bool arrays(SaveRecord& record) {
        // Each turn reads one array and resolves at least one pending member, because its id must
        // be both new and referred to. The loop therefore ends, and a class without grids returns
        // on the first turn without reading anything.
        for (;;) {
            bool open = false;
            for (const PendingGrid& p : pending_)
                open = open || !p.resolved;
            if (!open) return true;
            if (!expect_record(record_type::binary_array, "an array record")) return false;
            std::int32_t id = 0;
            // Since ids may not repeat, a second array cannot replace a grid that was already
            // assigned.
            if (!new_id(id, "array id")) return false;
            bool referred = false;
            for (const PendingGrid& p : pending_)
                referred = referred || p.id == id;
            // Checked before the body, so no grid is allocated for an array that no member wants.
            if (!referred) return fail("array " + std::to_string(id) + " is not referred to");
            IntGridRef grid;
            if (!grid_body(grid)) return false;
            // Two members may refer to one grid; they then share it, as they did when it was saved.
            for (PendingGrid& p : pending_) {
                if (p.id != id) continue;
                record.members[p.member].value = grid;
                p.resolved = true;
            }
        }
    }

    // A rectangular Int32 array of rank 2 and 2 columns; its values row by row.
    bool grid_body(IntGridRef& grid) {
        std::uint8_t array_type = 0;
        std::int32_t rank = 0;
        std::int32_t rows = 0;
        std::int32_t cols = 0;
        std::uint8_t item_type = 0;
        std::uint8_t primitive = 0;
        if (!u8(array_type, "the array type")) return false;
        if (array_type != kRectangularArray)
            return fail("array type " + std::to_string(array_type) + ", expected rectangular (2)");
        if (!i32(rank, "the array rank")) return false;
        if (rank != kGridRank) return fail("array rank " + std::to_string(rank) + ", expected 2");
        if (!i32(rows, "the row count")) return false;
        // Must come before the size calculation, where the cast to unsigned would turn a negative
        // count into a huge one.
        if (rows < 0) return fail("negative row count " + std::to_string(rows));
        if (!i32(cols, "the column count")) return false;
        if (cols != kGridColumns) return fail(std::to_string(cols) + " columns, expected 2");
        if (!u8(item_type, "the array item type")) return false;
        if (item_type != binary_type::primitive) return fail("the array items are not primitive");
        if (!u8(primitive, "the array primitive type")) return false;
        if (primitive != kPrimitiveInt32) return fail("the array items are not Int32");
        // Makes the size error below point to the first value instead of the primitive type byte
        // before it.
        field_start_ = pos_;
        // 3 rows of 2 columns need 3 * 2 * 4 = 24 bytes. The 64-bit product cannot overflow even
        // for the largest row count, and comparing it with the bytes left before allocating keeps
        // a small file from claiming a huge grid.
        const std::uint64_t need = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols) * 4u;
        if (need > left()) {
            return fail(std::to_string(rows) + " rows need " + std::to_string(need) + " bytes but only " +
                        std::to_string(left()) + " are left");
        }
        grid = std::make_shared<IntGrid>(rows, cols);
        for (int r = 0; r < rows; ++r) {
            // Columns run innermost because the file stores a row's index and flag side by side.
            for (int c = 0; c < cols; ++c) {
                std::int32_t v = 0;
                if (!i32(v, "an array value")) return false;
                grid->at(r, c) = v;
            }
        }
        return true;
    }

    bool message_end() {
        if (!expect_record(record_type::message_end, "the message end")) return false;
        // The end record must also be the last byte, so a valid save with something appended is
        // refused as a whole.
        if (left() == 0) return true;
        field_start_ = pos_;
        return fail(std::to_string(left()) + " bytes follow the message end");
    }
};

} // namespace

// ---- read_save_record ---------------------------------------------------------------------

ReadResult read_save_record(std::string_view bytes) {
    // The Reader lasts only for this expression; the result owns its strings and grids and does
    // not depend on bytes afterwards.
    return Reader(bytes).run();
}

} // namespace save
