// Colour and alpha tweens of UI graphics (images, texts) on top of the engine's tween service.
#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace engine {

// Tween the graphic's own colour, never its control's state tint, so a pressed or greyed-out
// button keeps its look while the game fades it. Bound to the graphic: destroying it (or its
// object) stops the tween before it writes again. The start value is read when the tween
// begins, in the next animate step.
Tween tween_color(Graphic& graphic, Color to, float duration);
// Only the alpha moves; the colour stays whatever it is, even if something else changes it.
Tween tween_alpha(Graphic& graphic, float to, float duration);

} // namespace engine
