// The touch-screen input source: reports the first finger's began, moved and ended once per frame.
#include "players/InputTouch.h"

#include "platform/ui/ui_layout.h"
#include "platform/world.h"

namespace {
bool lands_on_a_panel(engine::World& world, engine::Vec2 at) {
    const engine::UiHit hit = engine::hit_test(world, at);
    return hit.target && !hit.control;
}
} // namespace

void InputTouch::Input_OUtput() {
    const engine::Input& input = world().input();
    if (input.touch_count() == 0) return;
    // Only the first finger counts; a stationary or cancelled touch says nothing, so a
    // cancelled touch never ends a swipe.
    const engine::Touch& touch = input.touch(0);
    if (touch.phase == engine::TouchPhase::began)
        taken_by_panel_ = touch.on_ui && lands_on_a_panel(world(), touch.position);
    if (taken_by_panel_) return;
    switch (touch.phase) {
    case engine::TouchPhase::began:
        OnBegan(touch.position);
        break;
    case engine::TouchPhase::moved:
        OnMove(touch.position);
        break;
    case engine::TouchPhase::ended:
        OnEnded(touch.position);
        break;
    case engine::TouchPhase::stationary:
    case engine::TouchPhase::cancelled:
        break;
    }
}
