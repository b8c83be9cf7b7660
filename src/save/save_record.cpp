// Member look-up and comparison of a decoded save record.
#include "save/save_record.h"

namespace save {

// Looks members up by a linear scan, so the first of two equal names decides, even when it holds
// the other type. Equality compares names and values pairwise through same_value, which follows
// grid references down to their contents.
const int* SaveRecord::find_int(std::string_view name) const {
    for (const SaveMember& m : members) {
        if (m.name == name) return std::get_if<int>(&m.value);
    }
    return nullptr;
}

IntGridRef SaveRecord::find_grid(std::string_view name) const {
    for (const SaveMember& m : members) {
        if (m.name != name) continue;
        const IntGridRef* grid = std::get_if<IntGridRef>(&m.value);
        return grid ? *grid : nullptr;
    }
    return nullptr;
}

namespace {
bool same_value(const std::variant<int, IntGridRef>& a, const std::variant<int, IntGridRef>& b) {
    // Matching alternatives here keep the std::get calls below from throwing.
    if (a.index() != b.index()) return false;
    if (const int* ia = std::get_if<int>(&a)) return *ia == std::get<int>(b);
    const IntGridRef& ga = std::get<IntGridRef>(a);
    const IntGridRef& gb = std::get<IntGridRef>(b);
    // A null grid equals only another null one, not a grid of no rows; past this line both can be
    // dereferenced.
    if (!ga || !gb) return ga == gb;
    return *ga == *gb;
}
} // namespace

bool SaveRecord::operator==(const SaveRecord& other) const {
    if (class_name != other.class_name || library_name != other.library_name) return false;
    if (members.size() != other.members.size()) return false;
    // Order counts: the same members listed differently make unequal records.
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name != other.members[i].name) return false;
        if (!same_value(members[i].value, other.members[i].value)) return false;
    }
    return true;
}

} // namespace save
