// The service that advances every active Animator in the animate step.
#pragma once

#include <vector>

#include "platform/scene/object.h"
#include "platform/world.h"

namespace engine {

class Animator;

class AnimatorSystem : public Subsystem {
public:
    void add(Animator& animator);
    void remove(Animator& animator);
    // In the order the animators were enabled; ones enabled during the pass wait for the next.
    void animate(World& world) override;

private:
    // Copies the list for the walk in progress before its first change.
    void keep_walk();

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> walking_; // the list as animate found it, once it has changed
    bool walking_now_ = false;
    bool copied_ = false;
};

} // namespace engine
