// RectTransform: an element's box from its parent's box, and its place on the screen.
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace engine {

Vec2 RectTransform::anchored_position() const {
    return Vec2{transform().local_position()};
}

void RectTransform::set_anchored_position(Vec2 p) {
    // The object's local z is read back and kept, so placing an element in the canvas never
    // disturbs its depth.
    transform().set_local_position(Vec3{p, transform().local_position().z});
}

UiBox RectTransform::place_in(const UiBox& parent) const {
    const Vec3 local_scale = transform().local_scale();
    const Vec2 scale = parent.scale * Vec2{local_scale.x, local_scale.y};
    // The box ignores this element's own scale here, but the scale is still handed on, so children
    // placed inside it shrink or grow with it.
    if (fill_parent) return {parent.rect, scale};
    const Vec2 anchor_point = parent.rect.min + anchor * parent.rect.size;
    // The offset uses the parent's scale alone, so scaling this element leaves its pivot where it
    // is. In an unscaled 1080 by 1920 parent at (0, 0), a centred 200 by 100 element at position
    // (100, 0) with local scale 2 has its pivot at (640, 960), a scaled size of 400 by 200 and its
    // lower corner at (440, 860).
    const Vec2 pivot_point = anchor_point + anchored_position() * parent.scale;
    const Vec2 scaled_size = size * scale;
    return {{pivot_point - pivot * scaled_size, scaled_size}, scale};
}

UiBox place_object(const SceneObject& object, const UiBox& parent) {
    const auto* rect = object.get_component<RectTransform>();
    return rect ? rect->place_in(parent) : parent;
}

Canvas* RectTransform::canvas() const {
    Canvas* outermost = nullptr;
    // The walk goes on to the root after a match, so a canvas higher up replaces a nested one.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get_component<Canvas>()) outermost = c;
    return outermost;
}

namespace {
// The box of `o`, folded top-down from the canvas's root box along the chain of parents.
UiBox box_below(const SceneObject& o, const SceneObject& canvas_object, const UiBox& root) {
    if (&o == &canvas_object) return root;
    // The parent is dereferenced without a test: the canvas object must be `o` or one of its
    // ancestors, which holds for whatever canvas() returns.
    return place_object(o, box_below(*o.parent(), canvas_object, root));
}
} // namespace

std::optional<UiRect> RectTransform::canvas_rect() const {
    const Canvas* c = canvas();
    if (!c) return std::nullopt;
    return canvas_rect_in(*c);
}

UiRect RectTransform::canvas_rect_in(const Canvas& c) const {
    return box_below(object(), c.object(), UiBox{c.root_rect(world().screen())}).rect;
}

std::optional<UiRect> RectTransform::screen_rect() const {
    const Canvas* c = canvas();
    // This activity test is what canvas_rect() lacks: that one still answers for an inactive
    // element.
    if (!c || !c->is_active_and_enabled() || !object().active_in_hierarchy()) return std::nullopt;
    const std::optional<UiRect> units = canvas_rect();
    if (!units) return std::nullopt;
    return c->to_screen(*units);
}

} // namespace engine
