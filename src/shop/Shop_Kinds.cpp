// The kinds of item the shop sells, one row each, and the two save records they fill.
#include "shop/Shop_Kinds.h"

#include "players/Player_Controller.h"
#include "save/SaveSystem.h"
#include "support/Match_Port.h"

// In the order of Items_Shop.
constinit const std::array<Shop_Kind, kShopKinds> kShop_Kinds{{
    {Items_Shop::ball, "ball", "Container_Parent_Balls", "Ball_Page_", "Ball_Item_", true,
     &Player_Data_Items::Ball_State, &Player_Data_Shop::Ball_Skin_Id, &Player_Controller::changeBall_Mats,
     &Match_Port::m_Ball_skin_id},
    {Items_Shop::charachters, "outfit", "Container_Parent_Clothes", "Clothes_Page_", "Clothes_Item_", false,
     &Player_Data_Items::Clothes_State, &Player_Data_Shop::Character_Skin_Id,
     &Player_Controller::change_clothes, &Match_Port::m_character_skin_id},
}};

Player_Data_Items items_record(const std::array<save::IntGridRef, kShopKinds>& grids) {
    // The grids are shared, not copied: the record points at the same cells as the shop's live
    // grids. Index k follows the kind's row, so grids[1] lands in Clothes_State.
    Player_Data_Items record(nullptr, nullptr);
    for (size_t k = 0; k < kShopKinds; ++k)
        record.*kShop_Kinds[k].saved_grid = grids[k];
    return record;
}

Player_Data_Shop selection_record() {
    Player_Data_Shop record;
    // Reads the ids from the match's record at the moment of the call, so a newly chosen item must
    // be stored there before saving.
    for (const Shop_Kind& kind : kShop_Kinds)
        record.*kind.saved_id = *kind.id_in_use;
    return record;
}

bool save_selection() {
    const Player_Data_Shop record = selection_record();
    // The outfit goes first here, the reverse of the kinds' order; both ids are ints, so swapping
    // them would still compile.
    return SaveSystem::Save_Player_Shop(record.Character_Skin_Id, record.Ball_Skin_Id);
}

Player_Controller* shop_customer() {
    return Match_Port::player_for_shop;
}
