// Game space to GL: mirrored eye, perspective and pixel projections, triangle winding.
#include "platform/desktop/gl_space.h"

#include "platform/desktop/gl.h"
#include <glm/gtc/matrix_transform.hpp>

namespace engine::desktop {

EyeMatrices eye_matrices(const Mat4& game_view, Vec3 eye, Quat rotation, float fov_degrees, float aspect,
                         float near_clip, float far_clip) {
    EyeMatrices m;
    const Mat4 mirror_z = glm::scale(Mat4{1.0f}, Vec3{1.0f, 1.0f, -1.0f});
    m.view = mirror_z * game_view;
    m.projection =
        glm::perspectiveRH_NO(glm::radians(fov_degrees), aspect > 0.0f ? aspect : 1.0f, near_clip, far_clip);
    m.view_projection = m.projection * m.view;
    m.eye = eye;
    m.right = rotation * vec3::right;
    m.up = rotation * vec3::up;
    m.forward = rotation * vec3::forward;
    return m;
}

Mat4 pulled_towards_eye(const EyeMatrices& eye, float fraction) {
    // A point scaled by s about the eye keeps x, y and w of its clip position once divided by s;
    // only the depth term's constant becomes (1 + fraction) times itself, for s = 1 / (1 + fraction).
    Mat4 m = eye.view_projection;
    m[3][2] += fraction * eye.projection[3][2];
    return m;
}

ViewRays view_rays(const EyeMatrices& eye) {
    const Mat4 inverse = glm::inverse(eye.view_projection);
    const auto ray = [&](float x, float y) {
        const glm::vec4 near = inverse * glm::vec4(x, y, -1.0f, 1.0f);
        const glm::vec4 far = inverse * glm::vec4(x, y, 1.0f, 1.0f);
        return Vec3{far} / far.w - Vec3{near} / near.w;
    };
    const Vec3 corner = ray(-1.0f, -1.0f);
    return {corner, ray(1.0f, -1.0f) - corner, ray(-1.0f, 1.0f) - corner};
}

float pixels_at(const EyeMatrices& eye, float size, float depth, int screen_height) {
    // projection[1][1] is 1 / tan(half the field of view): a unit at depth 1 spans that share of
    // half the screen's height.
    return size * eye.projection[1][1] * 0.5f * static_cast<float>(screen_height) / depth;
}

Mat4 pixel_projection(int width, int height) {
    return glm::orthoRH_NO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
}

void set_gl_winding() {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

} // namespace engine::desktop
