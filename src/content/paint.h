// Pictures painted in code from a pattern and its colours: opponents' flags and ball looks.
#pragma once

#include <memory>
#include <string>

#include "content/game_data.h"
#include "platform/core/picture.h"

namespace content {

// Flags are 3:2 (48 x 32); ball looks are square (64 x 64) and wrap round the sphere.
std::shared_ptr<const engine::PaintedPicture> paint_flag(const PaintData& paint, const std::string& name);
std::shared_ptr<const engine::PaintedPicture> paint_ball(const PaintData& paint, const std::string& name);

} // namespace content
