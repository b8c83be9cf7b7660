// One reset of every class-wide field of the game, back to what a fresh start of the game holds.
#pragma once

namespace content {

// Every holder of class-wide fields (the singletons' instance pointers, the game manager's state
// and progress, the coin balance, the input sources...). The game's build calls it first, so a
// second world in one process (tests, benchmarks) never sees the last one's objects. A new
// class-wide field gets its holder's reset_statics, called from here.
void reset_class_fields();

} // namespace content
