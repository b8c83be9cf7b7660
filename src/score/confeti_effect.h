// The confetti: particle effects switched on when the human player hits, off once it is back in place.
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace engine {
class ParticleSystem;
}

class confeti_effect : public engine::Component {
public:
    // ---- class-wide ----
    static inline confeti_effect* instance = nullptr;
    // ---- configured ----
    std::vector<engine::ParticleSystem*> normal;

    // Shows and plays every effect of the group, or stops and hides it; effects that never
    // played are stopped and hidden all the same.
    void activate_all(const std::vector<engine::ParticleSystem*>& group_ps, bool acti);

    static void reset_statics();

protected:
    void on_create() override;
    void on_destroy() override;
};
