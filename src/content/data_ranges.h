// The allowed values of every number in the designer files, in one table.
#pragma once

#include "content/data_entry.h"

namespace content::ranges {

// Space: metres from the level's origin, Euler angles in degrees, sizes as scale factors.
inline constexpr Range position{-1000.0, 1000.0};
inline constexpr Range rotation{-360.0, 360.0};
inline constexpr Range scale{0.0, 1000.0, true, "every size must be above 0"};

// scene.json
inline constexpr Range field_of_view{1.0, 179.0, false, "degrees"};
inline constexpr Range blend_time{0.0, 60.0, false, "seconds"};
inline constexpr Range damping{0.0, 100.0};
inline constexpr Range volume{0.0, 1.0};
inline constexpr Range note{0.0, 127.0, false, "a note number"};
inline constexpr Range match_seconds{0.0, 3600.0, true, "a match against the clock needs some time"};
inline constexpr Range sub_level_marks{1.0, 12.0, false, "marks under the level caption"};
inline constexpr Range pool_size{1.0, 256.0, false, "a pool needs at least 1 copy"};

// levels.json
inline constexpr Range level_id{0.0, 9999.0};
inline constexpr Range stand_height{0.0, 50.0, true, "the target stands raised: needs a height above 0"};
inline constexpr Range target_radius{0.0, 20.0, true};
inline constexpr Range slide_distance{0.0, 8.0, true, "how far a sliding target goes either side"};
// A ball flies for about 1.2 s: faster than this, a target leaves its own radius before an aimed
// ball arrives, and a throw straight at it could never land.
inline constexpr Range slide_speed{0.0, 0.8, true, "units a second; above 0.8 an aimed throw cannot land"};

// character.json
inline constexpr Range ball_radius{0.0, 5.0, true};
inline constexpr Range ball_mass{0.0, 1000.0, true};
inline constexpr Range ball_speed{0.0, 1000.0, true};
inline constexpr Range ball_spin{-3600.0, 3600.0};
inline constexpr Range trail_time{0.0, 60.0, false, "seconds"};
inline constexpr Range trail_width{0.0, 10.0};
inline constexpr Range effect_rate{0.0, 10000.0, false, "particles a second"};
inline constexpr Range effect_size{0.0, 10.0};

// outfits.json, balls.json, identities.json: ids are positions in their lists.
inline constexpr Range item_id{0.0, 9999.0};

// animation.json
inline constexpr Range state_length{0.0, 600.0, true, "seconds"};
inline constexpr Range state_speed{0.0, 100.0};
inline constexpr Range event_time{0.0, 600.0, false, "seconds"};
inline constexpr Range exit_time{0.0, 100.0};
// A character is a few units tall: a walk faster than this is a slip, not a walk.
inline constexpr Range root_motion{-20.0, 20.0, false, "units a second"};

// shop.json: ids follow the list (checked apart, naming the id expected).
inline constexpr Range shop_item_id{0.0, 9999.0};
inline constexpr Range price{0.0, 1000000.0, false, "a price must not be below 0"};
inline constexpr Range dead_zone{0.0, 1.0, true, "a fraction of the screen width: must lie between 0 and 1"};
inline constexpr Range drag_speed{0.0, 100000.0, true, "canvas units a second, above 0"};

} // namespace content::ranges
