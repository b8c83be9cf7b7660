// The touch-screen input source: reports the first finger's began, moved and ended once per frame.
#include "players/InputTouch.h"

#include "platform/world.h"

void InputTouch::Input_OUtput() {
    const engine::Input& input = world().input();
    if (input.touch_count() == 0) return;
    // Only the first finger counts; a stationary or cancelled touch says nothing, so a
    // cancelled touch never ends a swipe.
    const engine::Touch& touch = input.touch(0);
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
