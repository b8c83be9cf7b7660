// The shop's part of the game scene: its two page parents, the page template, the draw buttons
// and the shop controller with its catalogues.
#pragma once

#include "content/game_assets.h"
#include "platform/scene/scene.h"

namespace content {

// Builds under the shop screen `shop`; the shop controller itself stands outside the canvas.
void add_shop(engine::Scene& scene, engine::SceneObject& shop, const GameAssets& assets);

} // namespace content
