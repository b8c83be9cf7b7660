// The progress record of "/player.dt": the current level and sub-level.
#pragma once

#include <optional>
#include <string_view>

#include "save/save_format.h"
#include "save/save_record.h"

class Player_Data_Levels {
public:
    static constexpr std::string_view class_name = "Player_Data_Levels";

    int Level_Id = 0;
    int Sub_Level_Id = 0;

    // The game manager's current level and sub-level.
    Player_Data_Levels();
    Player_Data_Levels(int lvl_id, int sub_lvl_id);

    save::SaveRecord to_save_record(std::string_view library_name = save::kSaveLibraryName) const;
    // None for a record of another class.
    static std::optional<Player_Data_Levels> from_save_record(const save::SaveRecord& record);
};
