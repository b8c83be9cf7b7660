// A view the game can switch to: where a camera would stand and look, following and aiming at targets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/world.h"

namespace engine {

enum class OffsetSpace {
    world,  // the offset is added as it stands
    target, // the offset turns with the follow target (a view over the player's shoulder)
};

// A virtual camera draws nothing. While it is the live one, the CameraBrain on the main camera
// steps it each frame and copies its pose; the virtual camera moves its own object to that pose,
// so its transform is always where it would film from.
//
// Live = active and enabled; among the live ones the highest priority wins, and of equal
// priorities the one enabled last (the game switches views by deactivating one and activating
// another). Without a follow target it stays where it is put; without a look-at target it keeps
// its own rotation.
//
// Damping is a time constant in seconds: after `damping` seconds the camera has made up about
// two thirds of the gap to where it wants to be; 0 follows rigidly. A camera that becomes the
// live one starts at its wanted pose, never damped in from a stale one.
class VirtualCamera;

// The world's live views, each joining when it comes live and leaving when it stops being so:
// what the brain picks from.
class LiveViews : public Subsystem {
public:
    std::vector<VirtualCamera*> views;
};

class VirtualCamera : public Component {
public:
    Ref<SceneObject> follow;
    Ref<SceneObject> look_at;
    Vec3 follow_offset{0.0f, 2.0f, -5.0f};
    OffsetSpace offset_space = OffsetSpace::world;
    Vec3 look_at_offset{0.0f}; // world units added to the look-at target's position
    float position_damping = 0.0f;
    float rotation_damping = 0.0f;
    int priority = 10;
    float field_of_view = 60.0f; // vertical, degrees
    // Points (world) the view keeps in frame: when one would fall outside, the camera backs off
    // along its own view direction until all are inside, `frame_fill` of the way to each edge.
    // The game refreshes them as things move; empty, the view only follows.
    std::vector<Vec3> keep_in_view;
    float frame_fill = 0.9f;

    bool is_live() const { return is_active_and_enabled(); }
    // Larger for the one enabled more recently; breaks priority ties.
    std::uint64_t enabled_order() const { return enabled_order_; }

    // Where it would stand and how it would turn with no damping.
    Vec3 wanted_position() const;
    Quat wanted_rotation(Vec3 from) const;
    // One step: moves its own object towards the wanted pose (at once on the first step after snap()).
    void step(float dt);
    void snap() { snap_ = true; }

protected:
    void on_enable() override;
    void on_disable() override;

private:
    // How far to back off from `from`, turned by `turn`, so every point of keep_in_view is seen.
    float back_off(Vec3 from, Quat turn) const;

    bool snap_ = true;
    std::uint64_t enabled_order_ = 0;

    // The last answer of a pure function of two floats (a damping for the step's time, the view's
    // half-height for its angle and fill): the same inputs, bit for bit, give it again.
    struct Memo {
        bool known = false;
        std::uint32_t a = 0, b = 0;
        float value = 0.0f;
    };
    template <class F> static float memo(Memo& m, float a, float b, F&& f);
    Memo position_damp_, rotation_damp_;
    mutable Memo half_height_;
    mutable std::vector<float> need_; // back_off's room: how far each point asks to back off

    // What a step reads besides its own pose and keep_in_view, compared bit for bit.
    struct StepKey {
        Vec3 wanted{0.0f}; // wanted_position(): the follow target's pose and the offset
        Vec3 aim_target{0.0f};
        Vec3 look_at_offset{0.0f};
        float dt = 0.0f, position_damping = 0.0f, rotation_damping = 0.0f;
        float field_of_view = 0.0f, frame_fill = 0.0f;
        std::int32_t aims = 0, screen_width = 0, screen_height = 0;
    };
    // Whether the last step left the pose it found; its key, what it framed, and the pose version
    // its move left.
    bool settled_ = false;
    StepKey last_key_;
    std::vector<Vec3> last_framed_;
    unsigned long long moved_to_ = 0;
};

} // namespace engine
