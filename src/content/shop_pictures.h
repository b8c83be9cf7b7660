// The pictures of the shop's items, painted from the same data that dresses the players.
#pragma once

#include <memory>
#include <string>

#include "content/game_data.h"
#include "platform/core/picture.h"

namespace content {

// A shaded ball wearing the look's pattern, wrapped as the ball's material wraps it (96 x 96).
std::shared_ptr<const engine::PaintedPicture> paint_ball_icon(const PaintData& look, const std::string& name);

// The figure from the knees up in the outfit's parts, seen from the side that shows them
// (128 x 128): from the front, or from behind for what is worn on the back.
std::shared_ptr<const engine::PaintedPicture> paint_outfit_icon(const OutfitData& outfit, engine::Color body,
                                                                const std::string& name);

} // namespace content
