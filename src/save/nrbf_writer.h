// Writes one save record in the binary record format, laid out exactly as the platform's formatter does.
#pragma once

#include <string>

#include "save/save_record.h"

namespace save {

// The whole file: header, library, class with members and types, member values, the grids'
// array records, message end. The record's shape is the caller's to check (shape_mismatch).
std::string write_save_record(const SaveRecord& record);

} // namespace save
