// EffectsSystem: steps the scene's particle systems and trails.
#include "platform/render/effects_system.h"

#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace engine {

void EffectsSystem::late_update(World& world) {
    Scene& scene = world.scene();
    const float dt = world.time().frame_delta;
    for (ParticleSystem* ps : scene.objects_of_type<ParticleSystem>())
        if (ps->enabled()) ps->simulate(dt);
    const double now = world.time().time;
    for (TrailRenderer* t : scene.objects_of_type<TrailRenderer>())
        if (t->enabled()) t->simulate(now);
}

} // namespace engine
