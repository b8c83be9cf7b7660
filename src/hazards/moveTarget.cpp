// The mark on the level's target: tells once a second whether and which way the target moves.
#include "hazards/moveTarget.h"

#include "platform/scene/transform.h"

void moveTarget::on_create() {
    set_enabled(true);
    instance = this;
}

void moveTarget::on_start() {
    start_routine(Target_State());
}

void moveTarget::on_destroy() {
    // The old level is destroyed a second after the new one arrived, so only a target that is
    // still the current one lets go of the place; nobody may read a freed target after that.
    if (instance == this) instance = nullptr;
}

engine::Routine moveTarget::Target_State() {
    const engine::WaitForSeconds oneSecond(1.0f);
    co_await oneSecond;
    first_Po = transform().local_position();
    for (;;) {
        co_await oneSecond;
        const engine::Vec3 delta = transform().local_position() - first_Po;
        first_Po = transform().local_position();
        if (engine::length(delta) > 0.0f) {
            // A move in local Y or Z alone counts as +1.
            direction = delta.x < 0.0f ? -1 : 1;
            continue;
        }
        // One still second and the target counts as still for the rest of the level.
        direction = 0;
        co_return;
    }
}
