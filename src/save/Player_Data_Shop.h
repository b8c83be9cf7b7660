// The skin record of "/shop.dt": the outfit and the ball the human player uses.
#pragma once

#include <optional>
#include <string_view>

#include "save/save_format.h"
#include "save/save_record.h"

class Player_Data_Shop {
public:
    static constexpr std::string_view class_name = "Player_Data_Shop";

    int Character_Skin_Id = 0; // item id of the outfit
    int Ball_Skin_Id = 0;      // item id of the ball

    Player_Data_Shop() = default;
    Player_Data_Shop(int c_skin_id, int b_skin_id);

    save::SaveRecord to_save_record(std::string_view library_name = save::kSaveLibraryName) const;
    // None for a record of another class.
    static std::optional<Player_Data_Shop> from_save_record(const save::SaveRecord& record);
};
