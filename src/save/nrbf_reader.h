// Reads one save file of the binary record format, refusing everything but the five record classes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "save/save_record.h"

namespace save {

struct ReadResult {
    std::optional<SaveRecord> record;
    std::string error; // why there is no record: what was wrong and at which byte
};

// Safe on any bytes: one pass, no recursion, nothing allocated that the bytes left could not
// fill, and a record only for an exact Player_Data_Levels, Player_Data_Shop, Player_Data_Items,
// Player_Data_Currency or Gdpr_Data with the members and types those classes have.
ReadResult read_save_record(std::string_view bytes);

} // namespace save
