// Characters built from primitives (legs, body, head, arms) and posed from their animator's state.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace engine {
class Animator;
}

namespace engine::desktop {

// What a state looks like, read from its tag first and then its name, so the game's own state
// names ("Throw", "walk_Back", "Win"...) need no table here. Anything unknown stands idle.
enum class PoseKind { idle, throw_ball, walk_back, win, lose };
PoseKind classify_state(std::string_view name, std::string_view tag);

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

PoseInput pose_input(const Animator& animator, double clock);

// A figure about 1.8 units tall standing on its object's origin, facing its forward; `body` is
// the shirt colour (the character's material), the rest is skin and trousers.
void pose_character(const PoseInput& pose, const Mat4& object_to_world, Color body,
                    std::vector<BodyPart>& out);

// Where the throwing hand is, in the figure's own space (tests and effects line up with it).
Vec3 throwing_hand(const PoseInput& pose);

} // namespace engine::desktop
