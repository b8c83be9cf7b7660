// The consent record of "/gdpr.dt": whether the player allows personalised adverts.
#pragma once

#include <optional>
#include <string_view>

#include "save/save_format.h"
#include "save/save_record.h"

class Gdpr_Data {
public:
    static constexpr std::string_view class_name = "Gdpr_Data";

    int Granted = 0; // 1 consented, 0 refused

    explicit Gdpr_Data(int x);

    save::SaveRecord to_save_record(std::string_view library_name = save::kSaveLibraryName) const;
    // None for a record of another class.
    static std::optional<Gdpr_Data> from_save_record(const save::SaveRecord& record);
};
