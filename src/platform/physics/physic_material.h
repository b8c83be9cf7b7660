// How a collider's surface responds: bounciness and friction.
#pragma once

namespace engine {

// Two touching surfaces use the average of their values (a bouncy ball on a dead floor still
// bounces, at half its bounciness).
struct PhysicMaterial {
    float bounciness = 0.0f; // 0 = no bounce, 1 = keeps all its speed
    float friction = 0.6f;
};

} // namespace engine
