// One ball of the shop's catalogue: its id, its printed price and its picture.
#pragma once

#include "shop/Shop_Item.h"

// Item_Id is also the ball look the human player throws with.
using Balls_Shop_Object = Shop_Item;
