// The balance record of "/Currency.dt": the player's coins.
#include "save/Player_Data_Currency.h"

Player_Data_Currency::Player_Data_Currency(int currency_count) : Currency_Count(currency_count) {}

save::SaveRecord Player_Data_Currency::to_save_record(std::string_view library_name) const {
    // The key must stay the same as the one from_save_record looks up, or a written balance is
    // refused on loading.
    return {std::string(class_name), std::string(library_name), {{"Currency_Count", Currency_Count}}};
}

std::optional<Player_Data_Currency> Player_Data_Currency::from_save_record(const save::SaveRecord& record) {
    if (record.class_name != class_name) return std::nullopt;
    const int* coins = record.find_int("Currency_Count");
    // Tests the pointer, not the number: a stored balance of 0 still loads as 0 coins.
    if (!coins) return std::nullopt;
    return Player_Data_Currency(*coins);
}
