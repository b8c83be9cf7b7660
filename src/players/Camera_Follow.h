// The camera rig: switches between the play, win and two shop views and tells each what to follow.
#pragma once

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace engine {
class Camera;
class CameraBrain;
class SceneObject;
class VirtualCamera;
} // namespace engine

class Camera_Follow : public engine::Component {
public:
    static inline Camera_Follow* instance = nullptr;

    engine::SceneObject* PlayerFollow = nullptr; // stored by the players before they switch
    // Configured: the four views this rig switches between.
    engine::VirtualCamera* Game = nullptr;
    engine::VirtualCamera* Win = nullptr;
    engine::VirtualCamera* ShopCharacter = nullptr;
    engine::VirtualCamera* ShopBall = nullptr;
    engine::Camera* cam = nullptr;
    engine::Vec3 targetPos{0.0f};
    engine::Vec3 Offset{0.0f}; // configured, not used: the virtual cameras carry their offsets
    float cameraSpeed = 0.0f;  // configured, not used: the virtual cameras carry their damping
    engine::WaitEndOfFrame endofFrame;
    bool introEnd = false;
    engine::VirtualCamera* current_camera = nullptr; // none until the first switch
    engine::CameraBrain* camera_brain = nullptr;
    // Configured: the box the main camera stays in (the level's walls, floor and backstop).
    // After the views have placed it, a camera outside is brought back to the nearest point
    // inside, so no view and no blend between two ever shows a wall from behind.
    engine::Vec3 room_min{-1e9f};
    engine::Vec3 room_max{1e9f};

    // The one in use goes off, the new one follows m_PlayerFollow and comes on; switching to the
    // camera already in use turns it off and on again with the new target.
    void Change_Camera(engine::VirtualCamera* new_camera, engine::SceneObject* m_PlayerFollow);
    // Keeps the follow target of the camera in use.
    void Change_Camera(engine::VirtualCamera* new_camera);
    void Change_Camera(engine::VirtualCamera* new_camera, engine::SceneObject* lookat,
                       engine::SceneObject* follow);

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_destroy() override;
    void on_late_update() override;

private:
    void switch_off_current();
};
