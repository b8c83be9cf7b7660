// tossball --inspect-save FILE: prints a save file as one JSON object.
#pragma once

#include <string>

namespace app {
// Prints the record as JSON and returns 0, or prints why the file is not a valid save and returns 1.
int inspect_save_main(const std::string& path);
} // namespace app
