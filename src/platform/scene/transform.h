// The pose of a scene object: local position, rotation and scale relative to its parent.
#pragma once

#include "platform/core/math.h"

namespace engine {

class SceneObject;

// World values are computed from the chain of parents on demand, so moving a parent moves
// every child with it. Setting a world value stores the matching local value. The world
// matrix, rotation and scale are kept once computed, until this transform or a parent changes
// (a change marks the whole subtree; a subtree already marked is left alone).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    // These quick reads are defined with SceneObject (scene_object.h), which they look through.
    inline Transform* parent() const;

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return to_euler(local_rotation_); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(from_euler(degrees)); }

    inline Vec3 position() const;
    inline Quat rotation() const;
    inline Vec3 lossy_scale() const;
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    void set_position_and_rotation(Vec3 p, Quat q);
    Vec3 euler_angles() const { return to_euler(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(from_euler(degrees)); }

    Vec3 forward() const { return rotation() * vec3::forward; }
    Vec3 right() const { return rotation() * vec3::right; }
    Vec3 up() const { return rotation() * vec3::up; }

    Mat4 local_to_world() const;
    Mat4 world_to_local() const;
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return inverse(rotation()) * world; }

    void translate(Vec3 world_delta) { set_position(position() + world_delta); }
    // Turns about the world axis by degrees (positive turns forward towards +x about up).
    void rotate_around_world(Vec3 axis, float degrees);
    // Turns by Euler degrees in local space (like a designer's rotate tool).
    void rotate_local(Vec3 euler_degrees);
    void look_at(Vec3 world_point, Vec3 up = vec3::up);

    // Bumped on every change of this transform or any parent; the physics uses it to notice
    // colliders moved by game code.
    inline unsigned long long version() const;

private:
    friend class SceneObject;
    void touch();
    void mark_world_stale();
    void refresh_world() const;  // rotation and scale
    void refresh_matrix() const; // the world matrix, after them
    // The same, asked before the call: most asks find the transform fresh already.
    inline void ensure_world() const;
    void ensure_matrix() const;
    Vec3 position_through(const Transform& parent) const; // position() when it is not kept

    SceneObject& owner_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    unsigned long long version_ = 0;
    mutable bool world_stale_ = true;
    mutable bool matrix_stale_ = true; // never fresher than the rotation and scale
    mutable Mat4 world_matrix_{1.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 world_scale_{1.0f};
    mutable bool inverse_stale_ = true; // world_to_local_ is of an older world matrix
    // position() as last worked out through the parent. Any change of this transform or of one
    // above it marks the path down to here (mark_world_stale), which forgets it.
    mutable bool position_known_ = false;
    mutable Vec3 world_position_{0.0f};
    mutable Mat4 world_to_local_{1.0f};
};

} // namespace engine

// The quick reads declared inline above are defined there, with the object they look through.
#include "platform/scene/scene_object.h"
