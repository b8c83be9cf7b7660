// The mark on the level's target: tells once a second whether and which way the target moves.
#pragma once

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"

// It only watches: the target moves because its template moves it. The opponents read
// `instance->direction` on every throw to decide how wide they may miss.
class moveTarget : public engine::Component {
public:
    // The target of the level in play: each new level's target takes the place of the last one.
    static inline moveTarget* instance = nullptr;

    // 0 until the first measurement and for good once the target stood still a whole second;
    // otherwise the sense of its last movement along its local X (+1 or -1).
    int direction = 0;
    engine::Vec3 first_Po{0.0f}; // local position at the last measurement

    engine::Routine Target_State();

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;
};
