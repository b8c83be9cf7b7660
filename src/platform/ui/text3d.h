// A text in the 3D scene (names floating over players): drawn by the 3D renderer at its object's pose.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace engine {

// Lies in its object's local x-y plane, reading along +x, facing -z (towards a camera that
// looks down +z at it). Not part of any canvas and never hit by touches.
class Text3D : public Component {
public:
    std::string text;
    Color color = colors::white;
    float size = 1.0f; // line height in world units, before the object's scale
    TextAlignment alignment = TextAlignment::middle_center;
};

} // namespace engine
