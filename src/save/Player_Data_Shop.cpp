// The skin record of "/shop.dt": the outfit and the ball the human player uses.
#include "save/Player_Data_Shop.h"

Player_Data_Shop::Player_Data_Shop(int c_skin_id, int b_skin_id)
    : Character_Skin_Id(c_skin_id), Ball_Skin_Id(b_skin_id) {}

save::SaveRecord Player_Data_Shop::to_save_record(std::string_view library_name) const {
    // Outfit first, then ball: the reader matches names by position, so swapping them would make
    // existing files unreadable.
    return {std::string(class_name),
            std::string(library_name),
            {{"Character_Skin_Id", Character_Skin_Id}, {"Ball_Skin_Id", Ball_Skin_Id}}};
}

std::optional<Player_Data_Shop> Player_Data_Shop::from_save_record(const save::SaveRecord& record) {
    // The class is checked before the members, so a record of another kind is refused whatever its
    // members are called.
    if (record.class_name != class_name) return std::nullopt;
    const int* outfit = record.find_int("Character_Skin_Id");
    const int* ball = record.find_int("Ball_Skin_Id");
    if (!outfit || !ball) return std::nullopt;
    return Player_Data_Shop(*outfit, *ball);
}
