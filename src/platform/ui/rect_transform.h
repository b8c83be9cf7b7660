// The box of a UI element: size, anchor and pivot; its position is the object's Transform local position.
#pragma once

#include <optional>

#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Canvas;

// Where a parent's box lands, in canvas units, and how much its ancestors have scaled it; a
// child's local position and size are multiplied by that scale, so shrinking a panel shrinks
// what it holds about the panel's pivot.
struct UiBox {
    UiRect rect;
    Vec2 scale{1.0f};
};

// Canvas units, x right and y up. The element's pivot sits at its local position (x, y; z is
// ignored) measured from the anchor point of its parent's box, so the game's position tweens
// and the slide animations move it by writing the Transform. The local scale (x, y) scales
// the box about the pivot. Rotation is not applied: UI boxes stay axis-aligned.
class RectTransform : public Component {
public:
    Vec2 size{100.0f, 100.0f};
    Vec2 anchor{0.5f, 0.5f}; // (0, 0) = the parent's bottom-left corner, (1, 1) = top-right
    Vec2 pivot{0.5f, 0.5f};  // the point of this box that sits at the local position
    // The box is the parent's whole box, whatever its shape (size, anchor, pivot and position are
    // not used): a veil over a screen canvas covers any window.
    bool fill_parent = false;

    Vec2 anchored_position() const;
    void set_anchored_position(Vec2 p);

    // The box of this element inside the parent's box.
    UiBox place_in(const UiBox& parent) const;

    // The outermost canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;
    // In canvas units; empty outside a canvas.
    std::optional<UiRect> canvas_rect() const;
    // The same, for a caller that holds canvas() already (`c` must be what canvas() answers).
    UiRect canvas_rect_in(const Canvas& c) const;
    // In screen pixels, origin bottom-left; empty outside an active canvas, or for a world
    // canvas whose camera cannot see it.
    std::optional<UiRect> screen_rect() const;
};

// The box of `object` inside `parent`: its RectTransform's placement, or the parent's box as
// it stands for an object that has none (a plain grouping object).
UiBox place_object(const SceneObject& object, const UiBox& parent);

} // namespace engine
