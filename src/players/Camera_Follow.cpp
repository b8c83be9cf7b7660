// The camera rig: switches between the play, win and two shop views and tells each what to follow.
#include "players/Camera_Follow.h"

#include <algorithm>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"

void Camera_Follow::on_create() {
    instance = this;
    cam = engine::Camera::main(scene());
    camera_brain = get_component<engine::CameraBrain>();
}

void Camera_Follow::on_destroy() {
    if (instance == this) instance = nullptr;
}

// Runs after the camera brain beside it (added before this rig) has placed the camera.
void Camera_Follow::on_late_update() {
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    const engine::Vec3 kept{std::clamp(p.x, room_min.x, room_max.x), std::clamp(p.y, room_min.y, room_max.y),
                            std::clamp(p.z, room_min.z, room_max.z)};
    if (kept.x != p.x || kept.y != p.y || kept.z != p.z) t.set_position(kept);
}

void Camera_Follow::switch_off_current() {
    if (current_camera) current_camera->object().set_active(false);
}

void Camera_Follow::Change_Camera(engine::VirtualCamera* new_camera, engine::SceneObject* m_PlayerFollow) {
    if (!new_camera) return;
    switch_off_current();
    current_camera = new_camera;
    current_camera->follow = m_PlayerFollow;
    current_camera->object().set_active(true);
}

void Camera_Follow::Change_Camera(engine::VirtualCamera* new_camera) {
    if (!new_camera) return;
    // Before the first view is chosen there is no target to carry over: the new view follows nothing.
    engine::SceneObject* follow = current_camera ? current_camera->follow.get() : nullptr;
    Change_Camera(new_camera, follow);
}

void Camera_Follow::Change_Camera(engine::VirtualCamera* new_camera, engine::SceneObject* lookat,
                                  engine::SceneObject* follow) {
    if (!new_camera) return;
    switch_off_current();
    current_camera = new_camera;
    current_camera->follow = follow;
    current_camera->look_at = lookat;
    current_camera->object().set_active(true);
}
