// Builds the game into a fresh world: engine services, the game scene from assets/, the bot.
#pragma once

#include "app/options.h"

namespace engine {
class World;
}

namespace app {
void build_game(engine::World& world, const Options& options);
} // namespace app
