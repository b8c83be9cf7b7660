// An endless plane through the object, facing its up axis; always static (floors, walls).
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class PlaneCollider : public Collider {
public:
    Shape shape() const override { return {Shape::Kind::plane, Vec3(0.0f), 0.0f, 0.0f, 1}; }
};

} // namespace engine
