// Whether the game has found that it cannot keep the player's progress, for the notice on screen.
#pragma once

#include <optional>
#include <string>

namespace engine::save_trouble {

// `reason` is the system's short words ("No space left on device"). The first report of a run
// is kept for the notice; later ones are dropped, so a folder that refuses every save shows the
// notice once rather than once per save. Callers log each failure themselves, with the path.
// Safe to call from any thread.
void report(const std::string& reason);

// The player's words for the report waiting to be shown ("Progress cannot be saved: the data
// folder cannot be written (No space left on device)"), handed out once.
std::optional<std::string> take();

// Whether anything was reported this run.
bool reported();

void reset(); // a fresh run, for tests

} // namespace engine::save_trouble
