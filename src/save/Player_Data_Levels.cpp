// The progress record of "/player.dt": the current level and sub-level.
#include "save/Player_Data_Levels.h"

#include "save/save_hooks.h"

Player_Data_Levels::Player_Data_Levels() {
    // Without the hook both ids keep their in-class default of 0, the same pair the first load
    // writes for an absent file.
    if (!save::SaveHooks::current_level) return;
    const auto [level, sub_level] = save::SaveHooks::current_level();
    Level_Id = level;
    Sub_Level_Id = sub_level;
}

Player_Data_Levels::Player_Data_Levels(int lvl_id, int sub_lvl_id)
    : Level_Id(lvl_id), Sub_Level_Id(sub_lvl_id) {}

save::SaveRecord Player_Data_Levels::to_save_record(std::string_view library_name) const {
    // The reader compares member names by position, so spelling and order here belong to the file
    // format.
    return {std::string(class_name),
            std::string(library_name),
            {{"Level_Id", Level_Id}, {"Sub_Level_Id", Sub_Level_Id}}};
}

std::optional<Player_Data_Levels> Player_Data_Levels::from_save_record(const save::SaveRecord& record) {
    if (record.class_name != class_name) return std::nullopt;
    const int* level = record.find_int("Level_Id");
    const int* sub_level = record.find_int("Sub_Level_Id");
    // Tests the pointers, not the values: level 0 is an ordinary stored value and must not count
    // as absent.
    if (!level || !sub_level) return std::nullopt;
    return Player_Data_Levels(*level, *sub_level);
}
