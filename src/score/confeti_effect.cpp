// The confetti: particle effects switched on when the human player hits, off once it is back in place.
#include "score/confeti_effect.h"

#include "platform/render/particle_system.h"

void confeti_effect::on_create() {
    instance = this;
}

void confeti_effect::on_destroy() {
    if (instance == this) instance = nullptr;
}

void confeti_effect::reset_statics() {
    instance = nullptr;
}

void confeti_effect::activate_all(const std::vector<engine::ParticleSystem*>& group_ps, bool acti) {
    for (engine::ParticleSystem* effect : group_ps) {
        effect->object().set_active(acti);
        if (acti)
            effect->play();
        else
            effect->stop();
    }
}
