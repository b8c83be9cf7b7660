// The five record classes the save files may hold, with their members' names and types.
#include "save/save_schema.h"

#include <array>

#include "save/save_format.h"

namespace save {

namespace {
// Holds the permitted record shapes as constant tables and checks records against them.
// find_class_shape picks a table row by exact class name; shape_mismatch then walks that row and
// the record side by side and returns at the first difference, so a message names one problem even
// if there are more.
constexpr std::array<MemberShape, 2> kLevels{
    {{"Level_Id", MemberKind::int32}, {"Sub_Level_Id", MemberKind::int32}}};
constexpr std::array<MemberShape, 2> kShop{
    {{"Character_Skin_Id", MemberKind::int32}, {"Ball_Skin_Id", MemberKind::int32}}};
constexpr std::array<MemberShape, 2> kItems{
    {{"Ball_State", MemberKind::grid}, {"Clothes_State", MemberKind::grid}}};
constexpr std::array<MemberShape, 1> kCurrency{{{"Currency_Count", MemberKind::int32}}};
constexpr std::array<MemberShape, 1> kGdpr{{{"Granted", MemberKind::int32}}};

// Each span views an array above without copying it. Those arrays have static storage, so the
// pointers find_class_shape returns stay valid for the whole run.
constexpr std::array<ClassShape, 5> kClasses{{
    {"Player_Data_Levels", kLevels},
    {"Player_Data_Shop", kShop},
    {"Player_Data_Items", kItems},
    {"Player_Data_Currency", kCurrency},
    {"Gdpr_Data", kGdpr},
}};
} // namespace

const ClassShape* find_class_shape(std::string_view class_name) {
    for (const ClassShape& shape : kClasses) {
        if (shape.name == class_name) return &shape;
    }
    return nullptr;
}

std::string shape_mismatch(const SaveRecord& record) {
    const ClassShape* shape = find_class_shape(record.class_name);
    if (!shape) return "unknown record class \"" + record.class_name + "\"";
    // Has to come before the loop, which indexes record.members by the shape's positions and would
    // run past the end of a shorter record.
    if (record.members.size() != shape->members.size())
        return record.class_name + " has the wrong member count";
    for (size_t i = 0; i < shape->members.size(); ++i) {
        const MemberShape& want = shape->members[i];
        const SaveMember& have = record.members[i];
        // Position matters: with Sub_Level_Id listed first, the result is "Player_Data_Levels
        // member 0 is not Level_Id".
        if (have.name != want.name)
            return record.class_name + " member " + std::to_string(i) + " is not " + std::string(want.name);
        if (want.kind == MemberKind::int32) {
            if (!std::holds_alternative<int>(have.value)) return have.name + " is not an int";
            continue;
        }
        const IntGridRef* grid = std::get_if<IntGridRef>(&have.value);
        if (!grid) return have.name + " is not a grid";
        // A null grid passes, since the writer puts a grid of no rows in its place.
        if (*grid && (*grid)->cols() != kGridColumns) return have.name + " does not have 2 columns";
    }
    return {};
}

} // namespace save
