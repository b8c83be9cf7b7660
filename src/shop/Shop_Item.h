// One item of a shop catalogue: its id, its printed price and its picture.
#pragma once

#include <memory>

#include "platform/core/picture.h"

// Made by the designers, one per item; a catalogue lists them in display order, so Item_Id is the
// position + 1 and also the look the human player wears or throws with.
struct Shop_Item {
    int Item_Id = 0;
    int Owned = 0; // not read: what the player owns comes from "/Items.dt"
    int Price = 0; // printed on the item's button; a draw always costs the same
    std::shared_ptr<const engine::PictureSource> img;
};
