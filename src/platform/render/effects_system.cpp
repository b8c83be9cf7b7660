// EffectsSystem: steps the scene's particle systems and trails.
#include "platform/render/effects_system.h"

#include <algorithm>

#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace engine {

namespace {
template <class T> void join(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T> void leave(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
} // namespace

void EffectsSystem::add(ParticleSystem& system) {
    join(particle_systems_, system);
}
void EffectsSystem::remove(ParticleSystem& system) {
    leave(particle_systems_, system);
}
void EffectsSystem::add(TrailRenderer& trail) {
    join(trails_, trail);
}
void EffectsSystem::remove(TrailRenderer& trail) {
    leave(trails_, trail);
}

void EffectsSystem::late_update(World& world) {
    // Stepping an effect enables, disables or destroys nothing: the lists hold still meanwhile.
    const float dt = world.time().frame_delta;
    for (ParticleSystem* ps : particle_systems_)
        ps->simulate(dt);
    const double now = world.time().time;
    for (TrailRenderer* t : trails_)
        t->simulate(now);
}

} // namespace engine
