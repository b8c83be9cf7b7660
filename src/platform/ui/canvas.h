// A UI canvas: the screen overlay with its reference resolution, or a panel placed in the 3D scene.
#pragma once

#include <optional>

#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace engine {

struct Screen;

enum class CanvasMode {
    screen, // drawn over the 3D view
    world,  // a panel in the 3D scene, seen through `world_camera`
};

// How a screen canvas's reference resolution meets a screen of another shape. Both scale by
// min(screen_w / ref_w, screen_h / ref_h), so the whole reference area is always visible.
enum class CanvasScaling {
    // The canvas grows along the screen's longer side: its box is the whole screen, so an
    // element anchored to an edge stays on that edge of any phone.
    expand,
    // The canvas is exactly the reference area, centred, with bars on the longer side.
    fit,
};

// Only the outermost canvas of a hierarchy counts: a Canvas below another one is part of it.
// The canvas's own box comes from its reference resolution (screen) or `world_size` (world);
// a RectTransform on the canvas object is not used. Disabling the component hides the canvas
// and everything on it.
class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

    CanvasMode mode = CanvasMode::screen;
    // Screen canvases draw in ascending order, over every world canvas; ties keep scene order.
    int sort_order = 0;
    Vec2 reference_resolution = kReferenceResolution;
    CanvasScaling scaling = CanvasScaling::expand;

    // World canvases: a box of this many canvas units centred on the object's origin, in the
    // object's local x-y plane; the object's scale turns units into metres.
    Vec2 world_size{100.0f, 100.0f};
    // The camera component that draws this world canvas (usually the main camera). Projection
    // goes through UiSystem::set_world_to_screen, so any camera type will do.
    Ref<Component> world_camera;

    // Pixels per canvas unit on this screen; 0 for an empty screen.
    float scale_factor(const Screen& screen) const;
    // The canvas's own box in canvas units: from (0, 0) on a screen canvas, centred on the
    // origin on a world canvas.
    UiRect root_rect(const Screen& screen) const;
    // Canvas units to screen pixels. A world canvas maps its four corners through the camera
    // and returns their bounding box; empty when a corner cannot be projected.
    std::optional<UiRect> to_screen(UiRect units) const;

protected:
    // Makes sure the world has a UI system handling touches as soon as a canvas exists.
    void on_create() override;
};

// The screen's width in the units of the outermost screen canvas above `o` (or on it): what
// "one screen width" means to an element that slides across. Without a canvas, in pixels.
float screen_width_in_canvas_units(const SceneObject& o);

} // namespace engine
