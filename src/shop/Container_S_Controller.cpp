// One shop page: its nine item buttons, its rest position, and how it follows a drag or turns.
#include "shop/Container_S_Controller.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {
constexpr float kSettleSeconds = 0.3f;
}

float Container_S_Controller::screen_width_units(const engine::SceneObject& page) {
    engine::World* world = engine::World::current();
    if (!world) return 0.0f;
    const float pixels = static_cast<float>(world->screen().width);
    const engine::SceneObject* probe = page.parent() ? page.parent() : &page;
    const auto* rect = probe->get_component<engine::RectTransform>();
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas || canvas->mode != engine::CanvasMode::screen) return pixels;
    const float scale = canvas->scale_factor(world->screen());
    return scale > 0.0f ? pixels / scale : pixels;
}

// The controller already set the rest position when it placed the page; the page takes it again
// here as it comes into the scene.
void Container_S_Controller::on_start() {
    position_ref = transform().local_position();
}

// Every move starts from where the page is now: a snap-back still settling would otherwise pull
// the page back to its old place while the page number and the draw's page have moved on.
void Container_S_Controller::stop_settling() {
    world().service<engine::TweenManager>().kill_target(object());
}

void Container_S_Controller::moveposition_up(int direction) {
    stop_settling();
    const engine::Vec3 to = position_ref + engine::Vec3(screen_width_units(object()) * direction, 0.0f, 0.0f);
    transform().set_local_position(to);
    position_ref = to;
}

void Container_S_Controller::moveposition_(int direction, float speed, float deadzone) {
    stop_settling();
    const engine::Vec3 p = transform().local_position() +
                           engine::Vec3(speed * direction * world().time().frame_delta, 0.0f, 0.0f);
    const float x = std::clamp(p.x, position_ref.x - deadzone, position_ref.x + deadzone);
    transform().set_local_position({x, p.y, p.z});
}

void Container_S_Controller::reset_pos() {
    stop_settling();
    transform().set_local_position(position_ref);
    world().service<engine::TweenManager>().move_local_x(transform(), position_ref.x, kSettleSeconds);
}
