// Advancing the animators.
#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace engine {

void AnimatorSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}

void AnimatorSystem::animate(World& world) {
    // A copy: event operations may enable, disable or destroy animators. Kept between frames
    // for its room.
    walking_ = animators_;
    for (const Ref<Animator>& ref : walking_)
        if (Animator* a = ref.get(); a && a->is_active_and_enabled()) a->advance(world.time().frame_delta);
    animators_.erase(
        std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
        animators_.end());
}

} // namespace engine
