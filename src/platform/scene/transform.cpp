// Transform: local pose storage and the world pose computed through the parents.
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

namespace engine {

namespace {
unsigned long long g_version = 0;
}

// What refresh_matrix finds first, tested before calling it (ensure_world is with SceneObject).
inline void Transform::ensure_matrix() const {
    if (world_stale_ || matrix_stale_ || owner_.destroyed()) refresh_matrix();
}

void Transform::touch() {
    version_ = ++g_version;
    mark_world_stale();
}

void Transform::mark_world_stale() {
    // A stale transform's children are stale already: a child is refreshed through its parent.
    // The matrix is stale whenever the rotation and scale are.
    position_known_ = false;
    if (world_stale_) return;
    world_stale_ = true;
    matrix_stale_ = true;
    for (SceneObject* child : owner_.children_)
        child->transform_.mark_world_stale();
}

// Rotation and scale come without the matrix, which is built only when a point is asked for.
void Transform::refresh_world() const {
    // A destroyed object has left its parent's children (so no longer hears of its moves) but
    // reads its pose through the parent until the end of the frame: it is never cached.
    if (!world_stale_ && !owner_.destroyed()) return;
    if (const Transform* p = parent()) {
        p->ensure_world();
        world_rotation_ = glm::normalize(p->world_rotation_ * local_rotation_);
        world_scale_ = p->world_scale_ * local_scale_;
    } else {
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    }
    world_stale_ = false;
    matrix_stale_ = true;
}

void Transform::refresh_matrix() const {
    ensure_world();
    if (!matrix_stale_ && !owner_.destroyed()) return;
    const Mat4 local = trs(local_position_, local_rotation_, local_scale_);
    if (const Transform* p = parent()) {
        p->ensure_matrix();
        world_matrix_ = p->world_matrix_ * local;
    } else {
        world_matrix_ = local;
    }
    matrix_stale_ = false;
    inverse_stale_ = true;
}

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    touch();
}

void Transform::set_local_rotation(Quat q) {
    local_rotation_ = glm::normalize(q);
    touch();
}

void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    touch();
}

Mat4 Transform::local_to_world() const {
    ensure_matrix();
    return world_matrix_;
}

Mat4 Transform::world_to_local() const {
    ensure_matrix();
    if (inverse_stale_) { // every new world matrix makes it stale
        world_to_local_ = glm::inverse(world_matrix_);
        inverse_stale_ = false;
    }
    return world_to_local_;
}

Vec3 Transform::position_through(const Transform& parent) const {
    parent.ensure_matrix();
    world_position_ = Vec3(parent.world_matrix_ * Vec4(local_position_, 1.0f));
    position_known_ = true;
    return world_position_;
}

void Transform::set_position(Vec3 p) {
    const Transform* par = parent();
    local_position_ = par ? Vec3(par->world_to_local() * Vec4(p, 1.0f)) : p;
    touch();
}

void Transform::set_rotation(Quat q) {
    const Transform* par = parent();
    local_rotation_ = glm::normalize(par ? inverse(par->rotation()) * q : q);
    touch();
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
    // set_position then set_rotation, with one change: the first leaves the parent as it was.
    if (const Transform* par = parent()) {
        local_position_ = Vec3(par->world_to_local() * Vec4(p, 1.0f));
        local_rotation_ = glm::normalize(inverse(par->rotation()) * q);
    } else {
        local_position_ = p;
        local_rotation_ = glm::normalize(q);
    }
    touch();
}

Vec3 Transform::transform_point(Vec3 local) const {
    return Vec3(local_to_world() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    return Vec3(world_to_local() * Vec4(world, 1.0f));
}

void Transform::rotate_around_world(Vec3 axis, float degrees) {
    set_rotation(angle_axis(degrees, axis) * rotation());
}

void Transform::rotate_local(Vec3 euler_degrees) {
    set_local_rotation(local_rotation_ * from_euler(euler_degrees));
}

void Transform::look_at(Vec3 world_point, Vec3 up) {
    const Vec3 dir = world_point - position();
    if (length(dir) <= kNormalizeEpsilon) return;
    set_rotation(look_rotation(dir, up));
}

} // namespace engine
