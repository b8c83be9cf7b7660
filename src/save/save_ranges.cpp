// The values the game can use from each save record, and bringing a record that strays into them.
#include "save/save_ranges.h"

#include <algorithm>

namespace save {

namespace {

void keep_between(std::vector<OutOfRange>& fixes, const std::string& member, int& value, int low, int high) {
    if (value >= low && value <= high) return;
    const int used = std::clamp(value, low, high);
    const std::string allowed =
        low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
    fixes.push_back({member, value, used, allowed});
    value = used;
}

// Row i is (i, owned): the shop looks items up by column 0 and reads column 1 as 0 or 1.
void keep_grid(std::vector<OutOfRange>& fixes, const char* name, const IntGridRef& grid) {
    if (!grid) return;
    for (int row = 0; row < grid->rows(); ++row) {
        const std::string cell = std::string(name) + "[" + std::to_string(row) + "]";
        keep_between(fixes, cell + "[0]", grid->at(row, 0), row, row);
        keep_between(fixes, cell + "[1]", grid->at(row, 1), 0, 1);
    }
}

} // namespace

int clamp_coins(std::int64_t coins) {
    return static_cast<int>(std::clamp<std::int64_t>(coins, 0, kMaxCoins));
}

std::vector<OutOfRange> bring_into_range(Player_Data_Levels& record) {
    std::vector<OutOfRange> fixes;
    keep_between(fixes, "Level_Id", record.Level_Id, 0, kMaxLevelId);
    keep_between(fixes, "Sub_Level_Id", record.Sub_Level_Id, 0, kSubLevelsPerLevel - 1);
    return fixes;
}

std::vector<OutOfRange> bring_into_range(Player_Data_Shop& record) {
    // Item ids count from 1; how far up they go is the shop catalogue's business.
    std::vector<OutOfRange> fixes;
    keep_between(fixes, "Character_Skin_Id", record.Character_Skin_Id, 1, INT_MAX);
    keep_between(fixes, "Ball_Skin_Id", record.Ball_Skin_Id, 1, INT_MAX);
    return fixes;
}

std::vector<OutOfRange> bring_into_range(Player_Data_Items& record) {
    std::vector<OutOfRange> fixes;
    keep_grid(fixes, "Ball_State", record.Ball_State);
    keep_grid(fixes, "Clothes_State", record.Clothes_State);
    return fixes;
}

std::vector<OutOfRange> bring_into_range(Player_Data_Currency& record) {
    std::vector<OutOfRange> fixes;
    keep_between(fixes, "Currency_Count", record.Currency_Count, 0, kMaxCoins);
    return fixes;
}

std::vector<OutOfRange> bring_into_range(Gdpr_Data&) {
    // Every value is usable: the ads controller takes anything but 1 as a refusal, and the
    // player's file is left as it is.
    return {};
}

std::string describe(const std::vector<OutOfRange>& fixes) {
    constexpr size_t kNamed = 4;
    std::string text;
    for (size_t i = 0; i < fixes.size() && i < kNamed; ++i) {
        const OutOfRange& f = fixes[i];
        if (!text.empty()) text += ", ";
        text += f.member + " " + std::to_string(f.found) + " (must be " + f.allowed + ", now " +
                std::to_string(f.used) + ")";
    }
    if (fixes.size() > kNamed) text += " and " + std::to_string(fixes.size() - kNamed) + " more";
    return text;
}

} // namespace save
