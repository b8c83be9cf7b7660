// The balance record of "/Currency.dt": the player's coins.
#pragma once

#include <optional>
#include <string_view>

#include "save/save_format.h"
#include "save/save_record.h"

class Player_Data_Currency {
public:
    static constexpr std::string_view class_name = "Player_Data_Currency";

    int Currency_Count = 0;

    explicit Player_Data_Currency(int currency_count);

    save::SaveRecord to_save_record(std::string_view library_name = save::kSaveLibraryName) const;
    // None for a record of another class.
    static std::optional<Player_Data_Currency> from_save_record(const save::SaveRecord& record);
};
