// Sits on the main camera and hands its pose and lens to the live virtual camera, blending on a change.
#pragma once

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {

class LiveViews;
class VirtualCamera;

// In its late tick (after everything has moved this frame) the brain picks the live virtual
// camera of highest priority (see VirtualCamera), steps it and puts the main camera where it
// is. When the pick changes the camera does not cut: it eases (in and out) from the pose and
// field of view it had at that moment to the new camera's, over blend_time seconds (0.5 s
// unless the scene says otherwise), while the new camera goes on following its targets. The
// very first pick, and any pick with blend_time 0, is a cut. With no live virtual camera the
// main camera stays where it was.
class CameraBrain : public Component {
public:
    static constexpr float kDefaultBlendTime = 0.5f;

    float blend_time = kDefaultBlendTime;

    VirtualCamera* active_camera() const { return active_.get(); }
    bool is_blending() const { return blending_; }
    // 0 when the blend starts, 1 when it has ended (also when not blending).
    float blend_progress() const;

    // The pick rule, for anything that wants to know which view will be live.
    static VirtualCamera* pick(const Scene& scene);

protected:
    void on_late_update() override;

private:
    void begin_blend();

    LiveViews* views_ = nullptr; // the world's, found once
    Ref<VirtualCamera> active_;
    bool has_picked_ = false;
    bool blending_ = false;
    float blend_elapsed_ = 0.0f;
    float blend_duration_ = 0.0f;
    // The last plain copy (no blend): from which camera at which of its pose versions, and the
    // version it left on this camera.
    const VirtualCamera* copied_from_ = nullptr;
    unsigned long long copied_version_ = 0;
    unsigned long long own_version_ = 0;
    Vec3 from_position_{0.0f};
    Quat from_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float from_fov_ = 60.0f;
};

} // namespace engine
