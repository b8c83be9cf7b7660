// The ownership record of "/Items.dt": which balls and outfits of the shop are owned.
#pragma once

#include <optional>
#include <string_view>

#include "save/int_grid.h"
#include "save/save_format.h"
#include "save/save_record.h"

class Player_Data_Items {
public:
    static constexpr std::string_view class_name = "Player_Data_Items";

    // Row i = (i, 1 when the item at catalogue position i is owned, else 0).
    save::IntGridRef Ball_State;
    save::IntGridRef Clothes_State;

    // Refers to the given grids; copies nothing.
    Player_Data_Items(save::IntGridRef Balls_list_stat, save::IntGridRef Clothes_list_stat);
    // Fresh grids where only the first item of each kind is owned, installed as the shop's live grids.
    Player_Data_Items(int ball_Count, int Clothes_Count);

    save::SaveRecord to_save_record(std::string_view library_name = save::kSaveLibraryName) const;
    // None for a record of another class.
    static std::optional<Player_Data_Items> from_save_record(const save::SaveRecord& record);
};
