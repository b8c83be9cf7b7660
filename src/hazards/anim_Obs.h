// An obstacle that shakes its scale when a ball hits it, one shake at a time.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/easing.h"

class anim_Obs : public engine::Component {
public:
    engine::Easing do_ease; // configured
    bool end = true;        // ready for the next hit; false while a shake runs

    engine::Routine anim_obj();
    void end_anim();

    void on_collision_enter(const engine::Collision& collision) override;
};
