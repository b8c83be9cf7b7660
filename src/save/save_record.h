// One save file's content as the format sees it: a class, its library and its member values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "save/int_grid.h"

namespace save {

struct SaveMember {
    std::string name;
    std::variant<int, IntGridRef> value;
};

// What the reader hands back and the writer takes: the typed records (Player_Data_Levels, ...)
// convert to and from it, and the inspector prints it.
class SaveRecord {
public:
    std::string class_name;
    std::string library_name;
    std::vector<SaveMember> members;

    // Null when there is no such member or it has the other type.
    const int* find_int(std::string_view name) const;
    IntGridRef find_grid(std::string_view name) const;

    // Grids compare by their values, not by identity.
    bool operator==(const SaveRecord& other) const;
};

} // namespace save
