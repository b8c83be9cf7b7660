// The five record classes the save files may hold, with their members' names and types.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "save/save_record.h"

namespace save {

enum class MemberKind { int32, grid };

struct MemberShape {
    std::string_view name;
    MemberKind kind;
};

struct ClassShape {
    std::string_view name;
    std::span<const MemberShape> members;
};

// Null for any class that is not one of the five: the reader builds nothing else.
const ClassShape* find_class_shape(std::string_view class_name);

// Why `record` does not have the exact shape of its class (empty when it has): the writer checks
// this so that it never writes a file the reader would refuse.
std::string shape_mismatch(const SaveRecord& record);

} // namespace save
