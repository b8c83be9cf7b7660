// The kinds of item the shop sells, one row each. What the shop builds, draws, selects and saves
// for a kind is read from its row, so a new kind is a row here plus its catalogue and pictures
// (content/shop_scene.cpp), its look on the figure and its fields in the two save records.
#pragma once

#include <array>
#include <cstddef>

#include "save/Player_Data_Items.h"
#include "save/Player_Data_Shop.h"
#include "save/int_grid.h"

class Player_Controller;

// The value is the kind's row in kShop_Kinds and its shelf in the shop controller.
enum class Items_Shop { ball = 0, charachters = 1 };

// One kind of item the shop sells: where its pages hang, how they are named, how it draws, where
// it is saved and how the human player wears it.
struct Shop_Kind {
    Items_Shop type;
    const char* noun;       // in log lines: "ball", "outfit"
    const char* parent_tag; // the tag of the scene object its pages hang under
    const char* page_name;  // a page is named this and its number from 1
    const char* item_name;  // an item button this and its Item_Id, so a scenario script can press it
    // Each page keeps a locked list of its own and a draw takes from the page in view, the one the
    // swipe turned to (the swipe turns the ball pages only); otherwise a draw takes from every
    // locked item of the kind.
    bool draws_by_page;
    save::IntGridRef Player_Data_Items::*saved_grid; // its ownership grid in "/Items.dt"
    int Player_Data_Shop::*saved_id;                 // the id in use in "/shop.dt"
    void (Player_Controller::*wear)(int id);         // puts the item on the human player
    int* id_in_use; // the id the human player wears, in the match's record (Match_Port)
};

inline constexpr size_t kShopKinds = 2;
extern const std::array<Shop_Kind, kShopKinds> kShop_Kinds;

inline const Shop_Kind& shop_kind(Items_Shop type) {
    return kShop_Kinds[static_cast<size_t>(type)];
}

// The two save records as the kinds fill them: every kind's grid, every kind's id in use.
Player_Data_Items items_record(const std::array<save::IntGridRef, kShopKinds>& grids);
Player_Data_Shop selection_record();
// Writes "/shop.dt" with the id in use of every kind.
bool save_selection();
// The human player the shop dresses; none before the spawn points have built it.
Player_Controller* shop_customer();
