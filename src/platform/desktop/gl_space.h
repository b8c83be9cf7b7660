// The one place where the game's left-handed space (y up, z forward) becomes GL's right-handed eye space.
#pragma once

#include "platform/core/math.h"

namespace engine::desktop {

// World positions, normals and lighting all stay in game space; only the eye changes hands.
// Mirroring z does not move a point on the screen, so the meshes' outside faces, clockwise in
// game space, are still clockwise in window coordinates: set_gl_winding() tells GL so.
struct EyeMatrices {
    Mat4 view{1.0f}; // world (game space) to GL eye space, looking down -z
    Mat4 projection{1.0f};
    Mat4 view_projection{1.0f};
    Vec3 eye{0.0f}; // game space
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
};

// `game_view` is Camera::view_matrix(): world to camera space, x right, y up, z forward.
EyeMatrices eye_matrices(const Mat4& game_view, Vec3 eye, Quat rotation, float fov_degrees, float aspect,
                         float near_clip, float far_clip);

// The view-projection with every point pulled towards the eye by `fraction` of its distance
// (more exactly, to 1 / (1 + fraction) of it): each lands on the same pixel, only nearer in depth.
// It is the projection's depth term scaled in clip space, so a draw wins over a surface it lies
// on without a depth offset state of its own (which the software renderer sets up anew).
Mat4 pulled_towards_eye(const EyeMatrices& eye, float fraction);

// The view ray (from the near plane to the far plane, in game space) through the screen's
// bottom-left corner, and what it gains over the screen's width and height. It is affine across
// the screen: the ray at (u, v), each 0 to 1 from that corner, is corner + u * across + v * up.
struct ViewRays {
    Vec3 corner{0.0f};
    Vec3 across{0.0f};
    Vec3 up{0.0f};
};
ViewRays view_rays(const EyeMatrices& eye);

// How many pixels across a length of `size` standing square to the view looks at `depth` along
// it (the vertical field of view over `screen_height` pixels; pixels are square).
float pixels_at(const EyeMatrices& eye, float size, float depth, int screen_height);

// Pixels with the origin at the bottom-left, as the UI and GL's window coordinates both have it.
Mat4 pixel_projection(int width, int height);

// Front faces are the clockwise ones.
void set_gl_winding();

} // namespace engine::desktop
