// Builds the game scene from the designer data: managers, camera rig, input, sound, sky, UI, effect pool.
#pragma once

#include "content/game_assets.h"

namespace engine {
class Scene;
}

namespace content {

// Adds every scene object of the game to `scene`. The caller brackets it with begin_load() and
// end_load(), so every component is created before any of them starts.
void build_game_scene(engine::Scene& scene, const GameAssets& assets);

} // namespace content
