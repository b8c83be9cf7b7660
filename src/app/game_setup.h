// Builds the game into a fresh world: engine services, the game scene from assets/, the bot.
#pragma once

#include "app/options.h"

namespace engine {
class World;
}

namespace app {
// The exit code of a game whose data files are bad.
inline constexpr int kBadDataExit = 3;

// False when the data files are bad: the error is logged (naming the file, the entry and the
// problem) and nothing is built, so no save file is touched.
bool build_game(engine::World& world, const Options& options);
} // namespace app
