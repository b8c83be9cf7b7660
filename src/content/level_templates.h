// The level catalogue as templates: each level's scenery and its four sub-levels.
#pragma once

#include <vector>

#include "content/game_assets.h"
#include "flow/Levels.h"

namespace content {

// The target of every sub-level is a trigger volume named "Target" on a raised stand; its
// obstacles stand where the hazards will move them, named by the data.
std::vector<Levels> make_level_templates(const GameAssets& assets);

// One level's scenery: ground, a back wall and side walls (so a throw aimed anywhere ahead meets
// something on the level layer) and the level's decorations.
engine::Template make_scenery_template(const LevelData& level);
engine::Template make_sub_level_template(const LevelData& level, const SubLevelData& sub);

// Where a camera may stand: inside the side walls, the back wall and the backstop, above the
// floor and under the walls' tops, with room for the lens. The same for every level.
struct CameraRoom {
    engine::Vec3 min;
    engine::Vec3 max;
};
CameraRoom camera_room();

} // namespace content
