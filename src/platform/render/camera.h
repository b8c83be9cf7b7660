// The eye the scene is drawn from: a perspective lens, projection to screen pixels and back.
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/world.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction = vec3::forward; // unit length
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

// Looks along its object's forward (+z) with its up; field of view is vertical, in degrees.
// Screen points are pixels of world.screen() with the origin at the bottom-left, y up, so they
// compare directly with touch positions. All of it is game space (left-handed); the desktop
// backend alone turns it into GL's conventions.
class Camera : public Component {
public:
    static constexpr const char* kMainTag = "MainCamera";

    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;

    // x, y in pixels; z is the distance in front of the camera along its forward. A point behind
    // the camera (z <= 0) comes out mirrored, so callers that draw must check z.
    Vec3 world_to_screen(Vec3 world_point) const;
    // The same for points in front of the camera only.
    std::optional<Vec2> world_to_screen_visible(Vec3 world_point) const;
    // From the near plane through the pixel.
    Ray screen_point_to_ray(Vec2 pixel) const;
    // World to camera space: x right, y up, z forward (still left-handed).
    Mat4 view_matrix() const;
    float aspect() const;

    // The first active, enabled camera tagged "MainCamera", or null.
    static Camera* main(const Scene& scene);
    static Camera* main(); // in World::current()

    // For code that holds cameras as plain components (the UI's world-space canvases): the
    // visible projection when `camera` is a Camera, else nothing.
    static std::optional<Vec2> world_to_screen_of(const Component& camera, Vec3 world_point);

    // The projection itself, for anything that has a pose but no camera component.
    static Vec3 project(Vec3 world_point, Vec3 eye, Quat rotation, float fov_degrees, Screen screen);
    static Ray unproject(Vec2 pixel, Vec3 eye, Quat rotation, float fov_degrees, float near_clip,
                         Screen screen);
};

} // namespace engine
