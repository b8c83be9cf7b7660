// Characters built from primitives (legs, body, head, arms) and posed from their animator's state.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/pose_map.h"

namespace engine {
class Animator;
}

namespace engine::desktop {

struct BodyPart {
    PrimitiveShape shape = PrimitiveShape::capsule;
    Mat4 model{1.0f}; // game space
    Color color = colors::white;
};

// The inputs of a pose, apart from the animator, so the poses can be looked at one by one.
struct PoseInput {
    PoseKind kind = PoseKind::idle;
    float time = 0.0f;    // normalised, [0, 1] (looping states wrap)
    float release = 0.5f; // normalised time of the state's first event (the throw's release)
    double clock = 0.0;   // game time, for breathing
};

// The animator's state as the game's map names it (no map, or a state it does not name: idle).
PoseInput pose_input(const Animator& animator, const PoseMap* poses, double clock);

// A figure about 1.8 units tall standing on its object's origin, facing its forward; `body` is
// the shirt colour (the character's material), the rest is skin and trousers.
void pose_character(const PoseInput& pose, const Mat4& object_to_world, Color body,
                    std::vector<BodyPart>& out);

// How a pose moves the figure's head and its chest away from where they are in the figure at rest,
// in the figure's own space: what the figure wears (a hat, a backpack) is moved by the same, so it
// stays on through a jump, a lean and a nod.
struct PoseFrames {
    Mat4 head{1.0f};
    Mat4 chest{1.0f};
};
PoseFrames pose_frames(const PoseInput& pose);

// Where the throwing hand is, in the figure's own space (tests and effects line up with it).
Vec3 throwing_hand(const PoseInput& pose);

} // namespace engine::desktop
