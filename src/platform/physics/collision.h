// What a contact callback and a ray cast report.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f}; // from the other collider towards the receiver
    float separation = 0.0f;
};

// Given to on_collision_enter of each component of one object of the contact; "other" is the
// far side. Valid during the callback only.
struct Collision {
    Collider* collider = nullptr; // the other collider
    std::vector<ContactPoint> contacts;
    Vec3 normal{0.0f};            // the first contact's normal, towards the receiver
    Vec3 relative_velocity{0.0f}; // receiver's velocity minus the other's, before the contact was resolved

    SceneObject& object() const;
    Rigidbody* rigidbody() const;
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    SceneObject& object() const;
    Rigidbody* rigidbody() const;
};

} // namespace engine
