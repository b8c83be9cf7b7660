// Files of the persistent data folder: where it is, and writing a file so a crash never half-writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder for saves, preferences and analytics. Chosen in this order: set_data_folder (the
// --data-dir option), TOSSBALL_DATA_DIR, $XDG_DATA_HOME/tossball, ~/.local/share/tossball.
// Created on demand. No trailing slash, so the game's "/player.dt" names append directly.
namespace data_folder {
void set(std::string path); // empty = back to the environment's choice
std::string path();         // creates the folder when it is missing
std::string resolve();      // the choice, without creating it
} // namespace data_folder

struct FileResult {
    bool ok = false;
    std::string error; // what went wrong, naming the file
};

// Writes to a temporary file in the same folder, flushes it to disk, then renames it over
// `path`: the file is always either the old content or the new one, never a mix.
FileResult write_file_atomic(const std::string& path, std::string_view bytes);

// The whole file, or nothing when it cannot be read; at most max_bytes (a larger file is
// refused rather than read).
std::optional<std::string> read_file(const std::string& path, std::uintmax_t max_bytes = 64u << 20);

bool file_exists(const std::string& path);

// Copies `path` to `path + suffix` (replacing an older copy); false when it failed.
bool copy_aside(const std::string& path, const std::string& suffix);

} // namespace engine
