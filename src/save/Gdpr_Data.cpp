// The consent record of "/gdpr.dt": whether the player allows personalised adverts.
#include "save/Gdpr_Data.h"

Gdpr_Data::Gdpr_Data(int x) : Granted(x) {}

save::SaveRecord Gdpr_Data::to_save_record(std::string_view library_name) const {
    return {std::string(class_name), std::string(library_name), {{"Granted", Granted}}};
}

std::optional<Gdpr_Data> Gdpr_Data::from_save_record(const save::SaveRecord& record) {
    if (record.class_name != class_name) return std::nullopt;
    const int* granted = record.find_int("Granted");
    if (!granted) return std::nullopt;
    return Gdpr_Data(*granted);
}
