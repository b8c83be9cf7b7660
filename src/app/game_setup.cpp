// Builds the game into a fresh world.
#include "app/game_setup.h"

#include "platform/world.h"

namespace app {

void build_game(engine::World& world, const Options& options) {
    world.screen().width = options.width;
    world.screen().height = options.height;
    // FIXME(game scene): the game's content is built here once the scene builders land.
}

} // namespace app
