// The ball: flies along its player's chain of parabolic arcs in the physics tick, then falls free.
//
// Sections: the path geometry (Parabola2D, Parabola3D, ParabolaFly), the flight controller.
// The geometry lives in ParabolaPath.cpp, the flight in ParabolaController.cpp.
#pragma once

#include <cfloat>
#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "support/callbacks.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
class SceneObject;
class TrailRenderer;
} // namespace engine

class Player_Controller;

class ParabolaController : public engine::Component {
public:
    // ---- path geometry ----

    // y = a·x² + b·x + c in a plane; E is the vertex.
    class Parabola2D {
    public:
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        engine::Vec2 E{0.0f};
        float Length = 0.0f;

        Parabola2D() = default;
        Parabola2D(float a_, float b_, float c_, float length);
        // Through three plane points; two equal x values are pulled apart by a hair first.
        Parabola2D(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C);

        float f(float x) const { return a * x * x + b * x + c; }
        void setMetadata();
    };

    // One arc from A through the bulge of B to C, travelled at a constant rate along the chord AC.
    class Parabola3D {
    public:
        float Length = 0.0f; // |A - B| + |B - C|
        engine::Vec3 A{0.0f};
        engine::Vec3 B{0.0f};
        engine::Vec3 C{0.0f};
        Parabola2D parabola2D;
        engine::Vec3 h{0.0f};  // the side the plane parabola's height is laid off to
        bool tooClose = false; // A, B and C on one vertical line

        Parabola3D() = default;
        Parabola3D(engine::Vec3 A_, engine::Vec3 B_, engine::Vec3 C_) { Set(A_, B_, C_); }

        void Set(engine::Vec3 A_, engine::Vec3 B_, engine::Vec3 C_);
        void refreshCurve();
        void refreshCurveNormal();
        void refreshCurveClose();
        // Beyond [0, Length] the arc's formula carries on along the chord's line.
        engine::Vec3 GetPositionAtLength(float length) const;
        engine::Vec3 getHighestPoint() const;
    };

    // The chain of arcs through the points under a path container: arc i runs through points
    // 2i, 2i+1 and 2i+2, so the container must hold an odd number of them.
    class ParabolaFly {
    public:
        // Sorted by name; they belong to the player's hierarchy, which outlives the ball's path.
        std::vector<engine::SceneObject*> Points;
        std::vector<Parabola3D> parabolas;
        std::vector<float> partDuration;
        float completeDuration = 0.0f;

        // Throws std::invalid_argument "ParabolaRoot needs odd number of points".
        explicit ParabolaFly(const engine::SceneObject& ParabolaRoot);

        // Picks up where the points stand now; a speed that is not above 0 counts as 1.
        void RefreshTransforms(float speed);
        void GetParabolaIndexAtTime(float time, int& parabolaIndex, float& timeInParabola) const;
        void GetParabolaIndexAtTime(float time, int& parabolaIndex) const;
        engine::Vec3 GetPositionAtTime(float time) const;
        float GetDuration() const { return completeDuration; }
        engine::Vec3 getHighestPoint(int parabolaIndex) const;
    };

    // ---- class-wide line utilities ----
    static engine::Vec3 ClosestPointInLine(const engine::Ray& ray, engine::Vec3 point);
    static float DistanceToLine(const engine::Ray& ray, engine::Vec3 point);

    // ---- flight ----
    static constexpr float kNoFlight = FLT_MAX;

    engine::SceneObject* lookat = nullptr; // the shop's ball camera looks here
    engine::Rigidbody* rb = nullptr;
    Player_Controller* player_phy = nullptr; // set by the owning player's init
    std::vector<engine::Vec3> refere;        // scratch samples of the hand-over, empty between uses
    float Speed = 1.0f;
    engine::SceneObject* ParabolaRoot = nullptr;
    bool Autostart = false;
    bool Animation = false; // flying along the path
    bool nextParbola = false;
    float animationTime = kNoFlight;
    std::optional<ParabolaFly> gizmo;
    std::optional<ParabolaFly> parabolaFly; // absent when the container has an even number of points
    vdString oncollision;
    engine::Vec3 speedTork{0.0f};
    std::vector<engine::ParticleSystem*> effect_trail_basic; // entry k for a hit streak of k
    engine::AudioClipPtr bounce_audio;
    engine::TrailRenderer* trail = nullptr;
    engine::WaitFrame endFrame;

    void FollowParabola();
    void calculateOpositevector();
    void resetPosRigidBody();
    void resetBall_Shop();
    void reset_effect();
    void stop_all();
    void Activate_Desired_effect(int ID, bool Activate);
    engine::Routine do_for_x_fram();
    void effect_follow() {}

    void RefreshTransforms(float speed);
    engine::Vec3 GetPositionAtTime(float time) const;
    float GetDuration() const;
    std::vector<engine::SceneObject*> getPoints() const;
    engine::Vec3 getHighestPoint(int parabolaIndex) const;
    void StopFollow() { animationTime = kNoFlight; }

    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& collision) override;

protected:
    void on_create() override;
    void on_start() override;
    void on_fixed_update() override;
};
