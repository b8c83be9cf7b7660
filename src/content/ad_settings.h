// The ad-network account the adverts are asked under: defaults from assets/ads.json, and the data
// folder's "ads.json" over them.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace content {

struct AdSettings {
    std::string Ads_App_Id;
    std::string Banner_Unit_Id;
    std::string Interstitial_Unit_Id;
    std::string Rewarded_Unit_Id;
};

// The shipped defaults: all four keys, each a non-empty identifier. Throws DataError.
AdSettings parse_ad_settings(const nlohmann::json& j, const std::string& file = "ads.json");

// The data folder's "ads.json" (the publisher's own account), if there is one, over `defaults`:
// each key it holds replaces the default. A file that cannot be read or holds a bad value is
// logged as an error naming the file and the key, and the defaults stand whole; it never stops
// the game.
AdSettings with_local_ad_settings(AdSettings defaults, const std::string& data_folder);

// An identifier an ad network could hand out: 1 to 200 printable ASCII characters, no spaces.
bool is_ad_identifier(const std::string& text);

} // namespace content
