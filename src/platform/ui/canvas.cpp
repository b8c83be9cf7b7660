// Canvas: reference-resolution scaling of screen canvases and the projection of world canvases.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <array>

#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

// Converts between a canvas's own units and screen pixels. The scale is the smaller of the two
// screen-to-reference ratios: a 1080 x 2400 screen with a 1080 x 1920 reference gives min(1, 1.25)
// = 1. root_rect supplies the box that layout starts from and to_screen maps laid-out boxes to
// pixels, so on a screen canvas both must use the same scale. World canvases go through the
// projection function held by the UI system instead.
float Canvas::scale_factor(const Screen& screen) const {
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f) return 0.0f;
    const float s = std::min(static_cast<float>(screen.width) / reference_resolution.x,
                             static_cast<float>(screen.height) / reference_resolution.y);
    return std::max(s, 0.0f);
}

UiRect Canvas::root_rect(const Screen& screen) const {
    if (mode == CanvasMode::world) return {-world_size * 0.5f, world_size};
    const float s = scale_factor(screen);
    // A zero scale leaves here too, which keeps the division below from dividing by zero.
    if (scaling == CanvasScaling::fit || s <= 0.0f) return {Vec2{0.0f}, reference_resolution};
    return {Vec2{0.0f}, Vec2{static_cast<float>(screen.width), static_cast<float>(screen.height)} / s};
}

std::optional<UiRect> Canvas::to_screen(UiRect units) const {
    World& w = world();
    if (mode == CanvasMode::screen) {
        const float s = scale_factor(w.screen());
        Vec2 origin{0.0f};
        if (scaling == CanvasScaling::fit) {
            const Vec2 screen_size{static_cast<float>(w.screen().width),
                                   static_cast<float>(w.screen().height)};
            // Splits the unused space evenly: 1080 x 2400 at scale 1 gives (0, 240). An expanding
            // canvas already spans the screen, so its origin stays at zero.
            origin = (screen_size - reference_resolution * s) * 0.5f;
        }
        return UiRect{origin + units.min * s, units.size * s};
    }

    const UiSystem* ui = w.subsystem<UiSystem>();
    const Component* camera = world_camera.get();
    if (!ui || !camera || !ui->world_to_screen()) return std::nullopt;
    const Vec2 lo = units.min;
    const Vec2 hi = units.max();
    const std::array<Vec2, 4> corners{lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}};
    Vec2 min_px{0.0f};
    Vec2 max_px{0.0f};
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3 world_point = transform().transform_point(Vec3{corners[i], 0.0f});
        const std::optional<Vec2> px = ui->world_to_screen()(*camera, world_point);
        if (!px) return std::nullopt;
        // The first corner seeds both bounds; starting from (0, 0) would stretch the box to the
        // screen's origin.
        min_px = i == 0 ? *px : glm::min(min_px, *px);
        max_px = i == 0 ? *px : glm::max(max_px, *px);
    }
    return UiRect{min_px, max_px - min_px};
}

float screen_width_in_canvas_units(const SceneObject& o) {
    const Canvas* outermost = nullptr;
    for (const SceneObject* at = &o; at; at = at->parent())
        if (const Canvas* c = at->get_component<Canvas>()) outermost = c;
    const Screen& screen = o.world().screen();
    if (!outermost || outermost->mode != CanvasMode::screen) return static_cast<float>(screen.width);
    return outermost->root_rect(screen).size.x;
}

void Canvas::on_create() {
    world().service<UiSystem>();
}

} // namespace engine
