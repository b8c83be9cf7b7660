// The canvas walk shared by the draw list and by hit tests.
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_style.h"
#include "platform/world.h"

namespace engine {

namespace {

// Flattens the active canvases into one back-to-front list of graphics, each with its box in
// canvas units and in pixels. Canvases are sorted first, then each is walked from its root box,
// with every child placed inside the box its parent passes down. The draw list follows this order
// and hit tests read it from the end, so what is drawn last is touched first.
bool below_another_canvas(const Canvas& canvas) {
    for (const SceneObject* o = canvas.object().parent(); o; o = o->parent())
        if (o->get_component<Canvas>()) return true;
    return false;
}

// A pressed control's box shrinks about its centre, and so does everything placed inside it.
UiBox pressed(const UiBox& box) {
    const float k = ui_style().pressed_scale;
    const Vec2 size = box.rect.size * k;
    // With a factor of 0.9, a 200 x 100 box at (100, 100) becomes 180 x 90 at (110, 105). The
    // scale shrinks as well, so child offsets, child sizes and text follow.
    return {{box.rect.center() - size * 0.5f, size}, box.scale * k};
}

void walk(const SceneObject& object, UiBox box, Canvas& canvas, bool pressed_look,
          std::vector<UiElement>& out) {
    if (pressed_look)
        if (const auto* control = object.get_component<Selectable>(); control && control->pressed())
            box = pressed(box);
    // An object's own graphics go in before its children, which puts the children on top.
    for (Graphic* g : object.get_components<Graphic>()) {
        if (!g->is_active_and_enabled()) continue;
        const std::optional<UiRect> screen = canvas.to_screen(box.rect);
        if (!screen) continue;
        // Texts scale with their box, so a label stays inside a panel that grows in.
        const float ppu = box.rect.size.y > 0.0f ? screen->size.y / box.rect.size.y * box.scale.y
                                                 : canvas.scale_factor(canvas.world().screen()) * box.scale.y;
        // The box height already includes the accumulated scale, so the ratio is multiplied by it
        // again to reach pixels per unscaled unit. A box 50 units high at scale 0.5, shown 100
        // pixels high, gives 2 * 0.5 = 1, and a 40-unit font is drawn at 40 pixels. A box without
        // height falls back to the canvas's scale factor to avoid dividing by zero.
        out.push_back({g, &canvas, box.rect, *screen, ppu});
    }
    for (const SceneObject* child : object.children()) {
        // Skipping a child skips its whole subtree.
        if (child->destroyed() || !child->active_in_hierarchy()) continue;
        walk(*child, place_object(*child, box), canvas, pressed_look, out);
    }
}

// The image is its control's face: the first graphic a button or field tints.
bool is_control_face(const Image& image) {
    const auto* control = image.object().get_component<Selectable>();
    if (!control) return false;
    const Graphic* face = control->target_graphic.get();
    // An unset target falls back to the object's first Graphic, the same choice Selectable makes
    // when it refreshes its tint.
    return face ? face == &image : image.object().get_component<Graphic>() == &image;
}

} // namespace

std::vector<Canvas*> canvases_in_draw_order(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.objects_of_type<Canvas>())
        if (c->is_active_and_enabled() && !below_another_canvas(*c)) canvases.push_back(c);
    // The sort has to be stable: two world canvases, or two screen canvases with equal sort_order,
    // compare as equal and must keep their scene order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        const bool a_screen = a->mode == CanvasMode::screen;
        const bool b_screen = b->mode == CanvasMode::screen;
        // When the modes differ, `a` goes first exactly when `b` is the screen canvas, so world
        // canvases are drawn underneath.
        if (a_screen != b_screen) return b_screen;
        return a_screen && a->sort_order < b->sort_order;
    });
    return canvases;
}

std::vector<UiElement> layout_elements(World& world, bool pressed_look) {
    std::vector<UiElement> out;
    for (Canvas* canvas : canvases_in_draw_order(world.scene()))
        walk(canvas->object(), UiBox{canvas->root_rect(world.screen())}, *canvas, pressed_look, out);
    return out;
}

UiStyle& ui_style() {
    static UiStyle style;
    return style;
}

std::vector<UiDrawItem> build_draw_list(World& world) {
    std::vector<UiDrawItem> items;
    const UiStyle& style = ui_style();
    for (const UiElement& e : layout_elements(world, true)) {
        UiDrawItem item;
        item.object = &e.graphic->object();
        item.canvas = e.canvas;
        item.rect = e.screen;
        item.color = e.graphic->draw_color();
        if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
            item.kind = UiDrawItem::Kind::text;
            item.text = text->text;
            item.font_pixels = text->font_size * e.pixels_per_unit;
            item.alignment = text->alignment;
        } else if (const auto* image = dynamic_cast<const Image*>(e.graphic)) {
            item.picture = image->picture;
            const bool face = is_control_face(*image);
            const float shorter = std::min(e.screen.size.x, e.screen.size.y);
            const float corner = image->corner_radius ? *image->corner_radius * e.pixels_per_unit
                                 : face               ? style.control_corner * shorter
                                                      : 0.0f;
            // A house corner is a fraction of the shorter side, an explicit one is in canvas
            // units. Either is capped at half the shorter side, where the ends become full
            // semicircles: at most 40 pixels on a 200 x 80 box.
            item.corner_pixels = std::clamp(corner, 0.0f, shorter * 0.5f);
            // An explicit setting wins, even false; the house shadow applies only to a control's
            // face.
            item.shadow = image->shadow.value_or(face && style.control_shadow);
            item.shadow_offset = style.shadow_offset * e.pixels_per_unit;
            item.shadow_softness = style.shadow_softness * e.pixels_per_unit;
            // Follows the drawn alpha, tint included, so a fading image takes its shadow with it.
            item.shadow_alpha = style.shadow_alpha * item.color.a;
        }
        items.push_back(std::move(item));
    }
    return items;
}

UiHit hit_test(World& world, Vec2 screen_point) {
    return hit_test(layout_elements(world), screen_point);
}

UiHit hit_test(const std::vector<UiElement>& elements, Vec2 screen_point) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycast_target || !it->screen.contains(screen_point)) continue;
        UiHit hit{it->graphic, nullptr};
        for (const SceneObject* o = &it->graphic->object(); o; o = o->parent()) {
            // The nearest control wins whether or not it is usable, so a disabled button still
            // takes the touch.
            if (auto* control = o->get_component<Selectable>()) {
                hit.control = control;
                break;
            }
            // Tested after the lookup, so a control on the canvas object itself counts but one
            // above it does not.
            if (o == &it->canvas->object()) break;
        }
        // Returned even without a control: a plain raycast target still blocks what lies beneath
        // it.
        return hit;
    }
    return {};
}

} // namespace engine
