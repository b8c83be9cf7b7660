// The physics layers the game's content puts things on, and the aiming ray's mask.
#pragma once

#include "platform/physics/layer_mask.h"

namespace content::layers {
// Ground, walls, stands and obstacles: what a throw can be aimed at.
inline constexpr int level = 8;
inline constexpr int ball = 9;
inline constexpr engine::LayerMask aim = engine::LayerMask::of(level);
// Gives the layers their names once (for the log and the debugger).
void name_layers();
} // namespace content::layers
