// The values the game can use from each save record, and bringing a record that strays into them.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "save/Gdpr_Data.h"
#include "save/Player_Data_Currency.h"
#include "save/Player_Data_Items.h"
#include "save/Player_Data_Levels.h"
#include "save/Player_Data_Shop.h"

namespace save {

// The caption shows the level counted from 1, so the last level index leaves room for that.
inline constexpr int kMaxLevelId = INT_MAX - 1;
inline constexpr int kSubLevelsPerLevel = 4;
// The balance never leaves 0 to this, whatever changes it.
inline constexpr int kMaxCoins = 100000000;

// The balance `coins` (computed in 64 bits by the caller) brought into 0 to kMaxCoins.
int clamp_coins(std::int64_t coins);

// One value a file held that the game cannot use, and the value the game goes on with.
struct OutOfRange {
    std::string member; // "Sub_Level_Id", "Ball_State[3][1]"
    int found = 0;
    int used = 0;
    std::string allowed; // "0 to 3"
};

// Each moves the record's stray values to the nearest value the game can use and says what it
// moved; an empty list leaves the record as it was.
std::vector<OutOfRange> bring_into_range(Player_Data_Levels& record);
std::vector<OutOfRange> bring_into_range(Player_Data_Shop& record);
std::vector<OutOfRange> bring_into_range(Player_Data_Items& record);
std::vector<OutOfRange> bring_into_range(Player_Data_Currency& record);
std::vector<OutOfRange> bring_into_range(Gdpr_Data& record);

// "Sub_Level_Id 7 (must be 0 to 3, now 3), ...": the first few, then how many more.
std::string describe(const std::vector<OutOfRange>& fixes);

} // namespace save
