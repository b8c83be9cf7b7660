// A level piece that spins, swings, slides back and forth or follows another object, by itself.
#pragma once

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class SceneObject;
} // namespace engine

// Everything that shapes the motion is set on the template; the piece talks to no other part of
// the game. Turning runs before sliding in each frame.
class obstacles_Controller : public engine::Component {
public:
    // Configured: the object to follow; none moves the piece about its own start point. Reads as
    // none once the followed object is destroyed, and the piece then slides about its last centre.
    engine::Ref<engine::SceneObject> target_Follow;
    bool Rotate = false;                      // configured
    bool Move = false;                        // configured
    int direction = 1;                        // sense of the limited swing
    engine::Vec3 Offset_start_Position{0.0f}; // configured
    engine::Vec3 pos_ref{0.0f};               // world centre of the sliding
    bool MoveOn_X = false;                    // configured
    bool MoveOn_Y = false;                    // configured
    bool MoveOn_Z = false;                    // configured
    bool RotateAround_X = false;              // configured; the first of X, Y, Z that is set wins
    bool RotateAround_Y = false;              // configured
    bool RotateAround_Z = false;              // configured
    float Speed_Rotation = 100.0f;            // configured, degrees per second the aim runs ahead
    float smooth = 5.0f;                      // configured, per second
    bool ClampRotation = false;               // configured, with RotateAround_Y: swing, not spin
    float tiltAngle = 60.0f;                  // configured, degrees
    int move_direction = 1;                   // one sense for all three sliding axes
    float moveSpeed = 10.0f;                  // configured, world units per second
    float Distance_To_Move = 0.0f;            // configured, half the path on each axis

    void Rotate_Around();
    float Change_Direction(float ActualAngle);
    void Move_Object();

protected:
    void on_start() override;
    void on_update() override;
};
