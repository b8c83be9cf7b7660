// A box collider: size in local units, centred on the object (plus the collider's centre).
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void set_size(Vec3 size) {
        size_ = size;
        shape_changed();
    }
    Shape shape() const override { return {Shape::Kind::box, size_, 0.0f, 0.0f, 1}; }

private:
    Vec3 size_{1.0f};
};

} // namespace engine
