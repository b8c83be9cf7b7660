// Walks the canvases in draw order: every visible graphic with its box, the draw list, and hit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/picture.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;
class SceneObject;
class Selectable;
class World;

// Draw order: world canvases first (they belong to the 3D view), then screen canvases by
// ascending sort_order, ties in scene order. Inside a canvas, a parent before its children,
// siblings in order, and the graphics of one object in the order they were added: what comes
// later is drawn over what came before.
std::vector<Canvas*> canvases_in_draw_order(const Scene& scene);

// One enabled graphic on an active object of an active canvas, with its box.
struct UiElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UiRect units;          // canvas units
    UiRect screen;         // pixels, origin bottom-left
    float pixels_per_unit; // for text sizes: pixels per canvas unit of the box, ancestors' scale included
};

// In draw order. Elements of a world canvas that its camera cannot see are left out. With
// `pressed_look`, a pressed control and what it holds are shrunk by the style's pressed scale
// about the control's centre (for drawing only: hit tests keep the control's true box).
std::vector<UiElement> layout_elements(World& world, bool pressed_look = false);

// What a renderer needs, copied out of the model.
struct UiDrawItem {
    enum class Kind { image, text };
    Kind kind = Kind::image;
    const SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    UiRect rect;                                  // pixels, origin bottom-left
    Color color;                                  // the graphic's colour times its control's state tint
    std::shared_ptr<const PictureSource> picture; // images; null fills the rect with the colour
    std::string text;                             // texts
    float font_pixels = 0.0f;
    TextAlignment alignment = TextAlignment::middle_center;
    // Images: rounded corners and a soft shadow, in pixels (see UiStyle).
    float corner_pixels = 0.0f;
    bool shadow = false;
    Vec2 shadow_offset{0.0f};
    float shadow_softness = 0.0f;
    float shadow_alpha = 0.0f;
};

std::vector<UiDrawItem> build_draw_list(World& world);

struct UiHit {
    Graphic* target = nullptr;     // the top-most raycast target under the point
    Selectable* control = nullptr; // the nearest control on it or above it, below its canvas
};

// Touches stop on the first raycast target from the top, whether or not it has a usable
// control: a panel over a button takes the press.
UiHit hit_test(World& world, Vec2 screen_point);
// The same against a layout already made, for many points of one frame.
UiHit hit_test(const std::vector<UiElement>& elements, Vec2 screen_point);

} // namespace engine
