// What the window does only when its GL draws on the processor (llvmpipe, softpipe, swrast,
// SwiftShader...): found from the renderer's own name, and switchable for measuring.
//
// Only what pays on a CPU rasteriser alone lives here. What is as right on a phone's or a
// desktop's graphics chip (the warm-up, the edge-smoothing pass, branch-free shaders, the shapes'
// detail by size on screen, mipmaps made once on the processor) stays in the passes.
#pragma once

#include <optional>
#include <string_view>

#include "platform/desktop/sprite_batch.h"
#include "platform/ui/ui_rect.h"

namespace engine::desktop {

// Whether a GL_RENDERER string names a rasteriser that runs on the processor.
bool names_software_renderer(std::string_view renderer);

// The tuning's switch for a window: `asked` (WindowOptions::software_gl) first, then the
// environment's TOSSBALL_SOFTWARE_GL=1 or 0, else what the renderer's name says.
bool software_gl_tuning(std::optional<bool> asked, std::string_view renderer);

// The part of a panel's shadow to leave out because the panel covers it, or lets it show through
// evenly enough to be drawn as one layer with the panel there (ui_pass): each pixel there is then
// shaded once, not twice. `plain` is a panel of one colour (no picture). Empty when nothing can be
// left out. On a CPU rasteriser shadows under the match's cards were a sixth of a frame; a
// graphics chip shades both layers for less than the extra quads cost.
SpriteArea shadow_under_panel(const UiRect& panel, const UiRect& shadow, float corner, float softness,
                              float panel_alpha, bool plain);

} // namespace engine::desktop
