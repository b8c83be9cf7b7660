// The canvas walk shared by the draw list and by hit tests.
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"

namespace engine {

namespace {

bool below_another_canvas(const Canvas& canvas) {
    for (const SceneObject* o = canvas.object().parent(); o; o = o->parent())
        if (o->get_component<Canvas>()) return true;
    return false;
}

void walk(const SceneObject& object, const UiBox& box, Canvas& canvas, std::vector<UiElement>& out) {
    for (Graphic* g : object.get_components<Graphic>()) {
        if (!g->is_active_and_enabled()) continue;
        const std::optional<UiRect> screen = canvas.to_screen(box.rect);
        if (!screen) continue;
        const float ppu = box.rect.size.y > 0.0f ? screen->size.y / box.rect.size.y
                                                 : canvas.scale_factor(canvas.world().screen());
        out.push_back({g, &canvas, box.rect, *screen, ppu});
    }
    for (const SceneObject* child : object.children()) {
        if (child->destroyed() || !child->active_in_hierarchy()) continue;
        walk(*child, place_object(*child, box), canvas, out);
    }
}

} // namespace

std::vector<Canvas*> canvases_in_draw_order(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.objects_of_type<Canvas>())
        if (c->is_active_and_enabled() && !below_another_canvas(*c)) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        const bool a_screen = a->mode == CanvasMode::screen;
        const bool b_screen = b->mode == CanvasMode::screen;
        if (a_screen != b_screen) return b_screen;
        return a_screen && a->sort_order < b->sort_order;
    });
    return canvases;
}

std::vector<UiElement> layout_elements(World& world) {
    std::vector<UiElement> out;
    for (Canvas* canvas : canvases_in_draw_order(world.scene()))
        walk(canvas->object(), UiBox{canvas->root_rect(world.screen())}, *canvas, out);
    return out;
}

std::vector<UiDrawItem> build_draw_list(World& world) {
    std::vector<UiDrawItem> items;
    for (const UiElement& e : layout_elements(world)) {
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
        }
        items.push_back(std::move(item));
    }
    return items;
}

UiHit hit_test(World& world, Vec2 screen_point) {
    const std::vector<UiElement> elements = layout_elements(world);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycast_target || !it->screen.contains(screen_point)) continue;
        UiHit hit{it->graphic, nullptr};
        for (const SceneObject* o = &it->graphic->object(); o; o = o->parent()) {
            if (auto* control = o->get_component<Selectable>()) {
                hit.control = control;
                break;
            }
            if (o == &it->canvas->object()) break;
        }
        return hit;
    }
    return {};
}

} // namespace engine
