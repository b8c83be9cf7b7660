// Files of the persistent data folder: where it is, and writing a file so a crash never half-writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct FileResult {
    bool ok = false;
    std::string error;  // what went wrong, naming the file
    std::string reason; // the system's own short words for it ("No space left on device")
};

// The folder for saves, preferences and analytics. Chosen in this order: set_data_folder (the
// --data-dir option), TOSSBALL_DATA_DIR, $XDG_DATA_HOME/tossball, ~/.local/share/tossball.
// Created on demand. No trailing slash, so the game's "/player.dt" names append directly.
namespace data_folder {
void set(std::string path);                // empty = back to the environment's choice
std::string path();                        // creates the folder when it is missing
std::string resolve();                     // the choice, without creating it
bool resolves_to(std::string_view folder); // resolve() == folder, without a copy where it can

// Start-up of the folder: creates it, removes the temporary files that a killed save left behind
// (ours only, see write_file_atomic) and checks that a file can be written there. ok = false,
// with the folder and the reason in `error`, when progress cannot be saved.
FileResult prepare();
} // namespace data_folder

// Writes to a temporary file in the same folder, flushes it to disk, then renames it over
// `path`: the file is always either the old content or the new one, never a mix. The temporary
// is named "." + the file's name + ".tmp-" + the writer's process id + "-" + six random
// characters, so the start-up can tell a stale one from one that a running game is writing.
FileResult write_file_atomic(const std::string& path, std::string_view bytes);

// A window's first picture should not wait for the disk, and a new player's first frame writes
// their first files. While a FlushHold is held, a file that does not exist yet is written and
// renamed into place at once (whoever looks finds it, whole) but its flush to the disk, and its
// folder's, wait for the hold's end: `end` does them on a thread of its own, the destructor waits
// for that thread (and ends the hold if `end` was not called). A write that replaces a file is
// flushed before its rename as always, so earlier progress is never put at risk: what a power cut
// before the late flush can take is a file that had no earlier version. A late flush that fails
// is logged and reported as save trouble. Holds may overlap; the files wait for the last one.
class FlushHold {
public:
    FlushHold();
    ~FlushHold();
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

    void end();

    // How many written files wait for their flush, for tests.
    static size_t waiting();

private:
    bool ended_ = false;
    std::thread flusher_;
};

// Removes from `folder` the temporaries of write_file_atomic whose writer is gone (or that are
// older than any save takes); returns how many it removed. Nothing else is touched.
int remove_stale_temporaries(const std::string& folder);

// The whole file, or nothing when it cannot be read; at most max_bytes (a larger file is
// refused rather than read).
std::optional<std::string> read_file(const std::string& path, std::uintmax_t max_bytes = 64u << 20);

bool file_exists(const std::string& path);

// Opens the data folder's file at `path` for writing (`flags` as for open(2): O_WRONLY or O_RDWR,
// with O_APPEND, O_CREAT as wanted) so that nothing is ever written through a link: the last part
// is opened with O_NOFOLLOW, and a link there (a symbolic one, or a second name of a file that may
// live elsewhere) is taken out of the folder, and a plain file made in its place when O_CREAT is
// given, as a save's rename replaces one. What the link led to is left as it was. The descriptor,
// or -1 with errno set; `replaced` says whether a link was taken out.
int open_plain_file(const std::string& path, int flags, bool* replaced = nullptr);

// Writes `bytes` beside `path` as `path + suffix` (then "-2", "-3", ...: never over another file,
// never through a link); a copy that already holds the same bytes is reused. Its path, or nothing.
std::optional<std::string> keep_bytes_aside(const std::string& path, const std::string& suffix,
                                            std::string_view bytes);

// Keeps a copy of the file at `path` beside it, as `path + suffix`, or `path + suffix + "-2"`,
// "-3", ... when that name is taken: a copy never replaces another. A copy that already holds
// the same bytes is reused instead of made again. The copy's path, or nothing when no copy
// could be made (the path is not a regular file, or the folder refuses it).
std::optional<std::string> keep_aside(const std::string& path, const std::string& suffix);

} // namespace engine
