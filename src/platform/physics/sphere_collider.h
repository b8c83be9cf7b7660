// A sphere collider; its radius grows with the largest axis of the object's scale.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float radius) {
        radius_ = radius;
        shape_changed();
    }
    Shape shape() const override { return {Shape::Kind::sphere, Vec3(0.0f), radius_, 0.0f, 1}; }

private:
    float radius_ = 0.5f;
};

} // namespace engine
