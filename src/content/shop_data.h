// The shop's designer data (assets/shop.json): the two catalogues and how the ball pages follow a swipe.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/game_data.h"

namespace content {

// ShopItemData and ShopData live in game_data.h, beside the rest of the designer data.

// Checks every item against the looks and outfits the players can wear; throws DataError.
ShopData parse_shop(const nlohmann::json& j, const std::vector<BallLookData>& looks,
                    const std::vector<OutfitData>& outfits, const std::string& file = "shop.json");

} // namespace content
