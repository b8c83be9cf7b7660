// The numbers of the binary record format that our save files use, and our library name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace save {

static_assert(sizeof(int) == 4, "the save records store 32-bit ints");

// The library record names the code module of the record classes; ours is this one. Files
// written by other builds carry other names, and the reader takes any.
inline constexpr std::string_view kSaveLibraryName =
    "Tossball, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null";

// The largest record (two ownership grids) is about 12 bytes a catalogue item; this leaves
// room for catalogues of several hundred items while a stray big file is refused unread.
inline constexpr std::size_t kMaxSaveFileBytes = 8192;

// Record kinds (RecordTypeEnum): only the ones these five files are made of.
namespace record_type {
inline constexpr std::uint8_t serialization_header = 0;
inline constexpr std::uint8_t class_with_members_and_types = 5;
inline constexpr std::uint8_t binary_array = 7;
inline constexpr std::uint8_t member_reference = 9;
inline constexpr std::uint8_t message_end = 11;
inline constexpr std::uint8_t binary_library = 12;
} // namespace record_type

// How a member's type is described (BinaryTypeEnum).
namespace binary_type {
inline constexpr std::uint8_t primitive = 0;
inline constexpr std::uint8_t system_class = 3;
} // namespace binary_type

inline constexpr std::uint8_t kPrimitiveInt32 = 8;   // PrimitiveTypeEnum
inline constexpr std::uint8_t kRectangularArray = 2; // BinaryArrayTypeEnum
inline constexpr std::int32_t kGridRank = 2;
inline constexpr std::int32_t kGridColumns = 2; // (catalogue position, owned)
inline constexpr std::string_view kGridClassName = "System.Int32[,]";

// The formatter numbers the objects of a file in the order it meets them.
inline constexpr std::int32_t kRecordObjectId = 1;
inline constexpr std::int32_t kLibraryId = 2;
inline constexpr std::int32_t kFirstArrayId = 3;

} // namespace save
