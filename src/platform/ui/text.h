// A UI text: a string drawn in the element's box at a size in canvas units.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

enum class TextAlignment {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

// Labels sit on top of their buttons, so by default a text lets touches through to the
// control under it.
class Text : public Graphic {
public:
    Text() { raycast_target = false; }

    std::string text;
    float font_size = 40.0f; // line height in canvas units; the renderer scales it with the canvas
    TextAlignment alignment = TextAlignment::middle_center;
};

} // namespace engine
