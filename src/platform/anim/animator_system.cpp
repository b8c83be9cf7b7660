// Advancing the animators.
#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace engine {

void AnimatorSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
    keep_walk();
    animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    keep_walk();
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}

void AnimatorSystem::keep_walk() {
    if (!walking_now_ || copied_) return;
    walking_ = animators_;
    copied_ = true;
}

void AnimatorSystem::animate(World& world) {
    // The list as it stands now is walked: event operations may enable, disable or destroy
    // animators, and the first change during the walk copies the list before it is made.
    walking_now_ = true;
    copied_ = false;
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = (copied_ ? walking_ : animators_)[i].get(); a && a->is_active_and_enabled())
            a->advance(world.time().frame_delta);
    walking_now_ = false;
    walking_.clear(); // kept for its room
    animators_.erase(
        std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
        animators_.end());
}

} // namespace engine
