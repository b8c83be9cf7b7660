// Camera: the perspective projection between game space and screen pixels.
#include "platform/render/camera.h"

#include <cmath>
#include <cstdint>

#include "platform/core/compat.h"
#include "platform/scene/scene.h"

namespace engine {

namespace {
float tan_half(float fov_degrees) {
    // Asked for every projection, nearly always of the same angle: the last answer is kept for
    // the same angle, bit for bit.
    thread_local std::uint32_t known_bits = 0;
    // Every bit pattern is a possible angle (0 is that of 0.0f), so a separate flag marks the
    // cache as filled. Being per thread, it needs no lock.
    thread_local bool known = false;
    thread_local float known_value = 0.0f;
    const auto bits = compat::bit_cast<std::uint32_t>(fov_degrees);
    if (!known || bits != known_bits) {
        known_value = std::tan(glm::radians(fov_degrees) * 0.5f);
        known_bits = bits;
        known = true;
    }
    return known_value;
}
// A screen of no height counts as square, which avoids dividing by zero.
float aspect_of(Screen s) {
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}
} // namespace

Vec3 Camera::project(Vec3 world_point, Vec3 eye, Quat rotation, float fov_degrees, Screen screen) {
    const Vec3 local = inverse(rotation) * (world_point - eye);
    const float depth = local.z;
    // A point in the camera's own plane has no projection; keep it finite far off screen.
    const float d = std::fabs(depth) < 1e-6f ? (depth < 0.0f ? -1e-6f : 1e-6f) : depth;
    const float t = tan_half(fov_degrees);
    // With a 90 degree view t is about 1, so on a 1920 x 1080 screen a point at local (0, 5, 10)
    // gets ndc (0, 0.5) and lands on pixel (960, 810).
    const float ndc_x = local.x / (d * t * aspect_of(screen));
    const float ndc_y = local.y / (d * t);
    // The third value is the true depth, not the nudged d, so a point exactly in the camera's
    // plane still gives 0 and world_to_screen_visible rejects it.
    return {(ndc_x + 1.0f) * 0.5f * static_cast<float>(screen.width),
            (ndc_y + 1.0f) * 0.5f * static_cast<float>(screen.height), depth};
}

Ray Camera::unproject(Vec2 pixel, Vec3 eye, Quat rotation, float fov_degrees, float near_clip,
                      Screen screen) {
    const float w = static_cast<float>(screen.width > 0 ? screen.width : 1);
    const float h = static_cast<float>(screen.height > 0 ? screen.height : 1);
    const float t = tan_half(fov_degrees);
    // Undoes project at depth 1: pixel (960, 540) of 1920 x 1080 gives (0, 0, 1).
    const Vec3 local{(2.0f * pixel.x / w - 1.0f) * t * aspect_of(screen), (2.0f * pixel.y / h - 1.0f) * t,
                     1.0f};
    const Vec3 direction = normalize(rotation * local);
    // The start scales the unnormalized local, whose z is 1, so every ray begins on the flat near
    // plane; scaling the unit direction instead would put the starts on a sphere around the eye.
    return {eye + rotation * (local * near_clip), direction};
}

Vec3 Camera::world_to_screen(Vec3 world_point) const {
    return project(world_point, transform().position(), transform().rotation(), field_of_view,
                   world().screen());
}

std::optional<Vec2> Camera::world_to_screen_visible(Vec3 world_point) const {
    const Vec3 s = world_to_screen(world_point);
    // Only depth is tested: a point in front but outside the view still returns a pixel beyond the
    // screen's edges.
    if (s.z <= 0.0f) return std::nullopt;
    return Vec2{s.x, s.y};
}

Ray Camera::screen_point_to_ray(Vec2 pixel) const {
    return unproject(pixel, transform().position(), transform().rotation(), field_of_view, near_clip,
                     world().screen());
}

Mat4 Camera::view_matrix() const {
    return transform().world_to_local();
}

float Camera::aspect() const {
    return aspect_of(world().screen());
}

std::optional<Vec2> Camera::world_to_screen_of(const Component& camera, Vec3 world_point) {
    const auto* c = dynamic_cast<const Camera*>(&camera);
    if (!c) return std::nullopt;
    return c->world_to_screen_visible(world_point);
}

Camera* Camera::main(const Scene& scene) {
    // The first match wins, so further enabled cameras with the tag are ignored.
    for (Camera* c : scene.objects_of_type<Camera>())
        if (c->enabled() && c->object().compare_tag(kMainTag)) return c;
    return nullptr;
}

Camera* Camera::main() {
    // Without a current world the result is null, just as when no camera matches, so callers need
    // one check.
    World* w = World::current();
    return w ? main(w->scene()) : nullptr;
}

} // namespace engine
