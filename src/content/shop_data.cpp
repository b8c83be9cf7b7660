// The shop's designer data (assets/shop.json): the two catalogues and how the ball pages follow a swipe.
#include "content/shop_data.h"

#include <nlohmann/json.hpp>

#include "content/data_entry.h"
#include "content/data_ranges.h"

namespace content {

namespace {

// The grid row of an item is its position and a draw marks the row of Item_Id - 1, so the two
// must agree; the id is also what the player wears, so it must name a look that exists.
std::vector<ShopItemData> read_catalogue(const DataEntry& root, const char* key, size_t wearable,
                                         const char* what) {
    std::vector<ShopItemData> out;
    const std::vector<DataEntry> entries = root.list(key, 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const DataEntry& e = entries[i];
        ShopItemData item{e.integer("Item_Id", ranges::shop_item_id), e.integer("Price", ranges::price)};
        if (item.Item_Id != static_cast<int>(i) + 1)
            e.fail_field("Item_Id", "is " + std::to_string(item.Item_Id) + ", expected " +
                                        std::to_string(i + 1) + " (the position in the list + 1)");
        if (static_cast<size_t>(item.Item_Id) >= wearable)
            e.fail_field("Item_Id",
                         "no " + std::string(what) + " has the id " + std::to_string(item.Item_Id));
        out.push_back(item);
    }
    return out;
}

} // namespace

ShopData parse_shop(const nlohmann::json& j, const std::vector<BallLookData>& looks,
                    const std::vector<OutfitData>& outfits, const std::string& file) {
    const DataEntry root(j, file);
    ShopData s;
    s.deadZone = root.number("deadZone", ranges::dead_zone);
    if (s.deadZone >= 1.0f) root.fail_field("deadZone", "must lie between 0 and 1");
    s.speed = root.number("speed", ranges::drag_speed);
    s.balls = read_catalogue(root, "balls", looks.size(), "ball look in balls.json");
    s.outfits = read_catalogue(root, "outfits", outfits.size(), "outfit in outfits.json");
    return s;
}

} // namespace content
