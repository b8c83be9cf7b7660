// The five save files: one save and one load per file, plus two other ways to save.
#pragma once

#include <optional>

#include "save/Gdpr_Data.h"
#include "save/Player_Data_Currency.h"
#include "save/Player_Data_Items.h"
#include "save/Player_Data_Levels.h"
#include "save/Player_Data_Shop.h"

// Holds nothing between calls: every save writes its file whole, every load reads it once and
// hands the record to the caller, who keeps it. A load gives no record (nullopt) when the file
// is missing, holds another record class or cannot be decoded; the last two are logged and the
// file is copied aside. A record whose values the game cannot use (a negative level, a balance
// above the cap, ...) is logged, copied aside, brought into range and written back. A save
// returns false when the file could not be written; the old file is then still there, the log
// says why and the notice on screen is raised (once a run).
class SaveSystem {
public:
    SaveSystem() = delete;

    // "/player.dt"
    static bool Save_Player_Levels();
    static bool Save_Player_Levels(int lvl_id, int sub_lvl_id);
    static std::optional<Player_Data_Levels> Load_Player_Level();
    // Whether "/player.dt" is there, for a reload that must not write the first start's default.
    static bool Has_Player_Level();

    // "/shop.dt"
    static bool Save_Player_Shop(int c_skin, int b_skin);
    static std::optional<Player_Data_Shop> Load_Player_Shop();

    // "/Items.dt"
    static bool Save_Player_items_stat(save::IntGridRef Balls_list_stat, save::IntGridRef Clothes_list_stat);
    // Also replaces the shop's live grids with the fresh default grids.
    static bool Save_Player_items_stat(int Balls_Count, int Clothes_Count);
    static std::optional<Player_Data_Items> Load_Player_items_satat();

    // "/gdpr.dt"; data_ref receives the new record.
    static bool Save_GDPR(int i, std::optional<Gdpr_Data>& data_ref);
    static std::optional<Gdpr_Data> Load_Gdpr_data();

    // "/Currency.dt"; both also show the balance on the coin manager's display.
    static bool Save_Currency_Count(int i);
    static std::optional<Player_Data_Currency> Load_Currency_Count();
};
