// One outfit of the shop's catalogue: its id, its printed price and its picture.
#pragma once

#include "shop/Shop_Item.h"

// Item_Id is also the outfit the human player wears.
using Clothes_Shop_Object = Shop_Item;
