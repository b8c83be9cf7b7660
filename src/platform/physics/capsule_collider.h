// A capsule collider along one local axis; height is end to end, caps included.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void set_radius(float radius) {
        radius_ = radius;
        shape_changed();
    }
    void set_height(float height) {
        height_ = height;
        shape_changed();
    }
    // 0 = x, 1 = y, 2 = z.
    void set_direction(int axis) {
        direction_ = axis < 0 || axis > 2 ? 1 : axis;
        shape_changed();
    }
    Shape shape() const override { return {Shape::Kind::capsule, Vec3(0.0f), radius_, height_, direction_}; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
