// An obstacle that shakes its scale when a ball hits it, one shake at a time.
#include "hazards/anim_Obs.h"

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/tween/tween_manager.h"
#include "platform/world.h"

void anim_Obs::on_collision_enter(const engine::Collision& collision) {
    if (!end || !collision.collider) return;
    if (!collision.object().compare_tag("Ball")) return;
    end = false;
    start_routine(anim_obj());
}

engine::Routine anim_Obs::anim_obj() {
    // The hit arrives from inside the physics step; the shake begins once the frame is over.
    co_await engine::end_of_frame;
    // The tween is bound to this obstacle, so its completion never reaches a destroyed one.
    world()
        .service<engine::TweenManager>()
        .shake_scale(transform(), 0.5f, 0.3f, 5, 50.0f, true)
        .set_ease(do_ease)
        .on_complete([this] { end_anim(); });
}

void anim_Obs::end_anim() {
    end = true;
}
