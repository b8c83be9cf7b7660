// The eye's matrices: a draw pulled towards the eye lands on the same pixels, nearer in depth; the
// sky's view rays point through every pixel; a size at a depth spans the pixels it is drawn over.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/gl_space.h"

using namespace engine;
using namespace engine::desktop;

namespace {

Vec3 to_screen(const Mat4& view_projection, Vec3 p) {
    const glm::vec4 clip = view_projection * glm::vec4(p, 1.0f);
    return Vec3{clip} / clip.w;
}

} // namespace

TEST(GlSpace, PulledTowardsTheEyeKeepsThePixelAndComesNearer) {
    struct Case {
        const char* what;
        Vec3 eye;
        Vec3 turn; // degrees
        Vec3 point;
        float fraction;
    } cases[] = {
        {"the ground under a player, from the start",
         {0.0f, 4.2f, -10.0f},
         {13.0f, 0.0f, 0.0f},
         {-2.5f, 0.0f, 0.0f},
         0.003f},
        {"the ground far down the field",
         {0.0f, 4.2f, -10.0f},
         {13.0f, 0.0f, 0.0f},
         {3.0f, 0.0f, 60.0f},
         0.003f},
        {"near the eye, off to the side",
         {1.0f, 2.0f, 5.0f},
         {40.0f, -30.0f, 0.0f},
         {0.2f, 0.0f, 6.5f},
         0.003f},
        {"a bigger pull", {0.0f, 4.2f, -10.0f}, {13.0f, 20.0f, 0.0f}, {1.0f, 0.5f, 4.0f}, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat rotation = from_euler(c.turn);
        const Mat4 game_view = glm::inverse(glm::translate(Mat4{1.0f}, c.eye) * glm::mat4_cast(rotation));
        const EyeMatrices eye =
            eye_matrices(game_view, c.eye, rotation, 60.0f, 540.0f / 960.0f, 0.3f, 1000.0f);
        const Mat4 pulled = pulled_towards_eye(eye, c.fraction);

        const Vec3 before = to_screen(eye.view_projection, c.point);
        const Vec3 after = to_screen(pulled, c.point);
        ASSERT_LT(std::abs(before.x), 1.0f); // on the screen
        ASSERT_LT(std::abs(before.y), 1.0f);
        EXPECT_NEAR(after.x, before.x, 1e-5f);
        EXPECT_NEAR(after.y, before.y, 1e-5f);
        // As deep as the point itself brought that share of its distance towards the eye.
        const Vec3 nearer = c.eye + (c.point - c.eye) / (1.0f + c.fraction);
        const float expected = to_screen(eye.view_projection, nearer).z;
        EXPECT_NEAR(after.z, expected, 2e-6f);
        EXPECT_LT(after.z, before.z);
    }
    // No pull is the eye's own matrix.
    const EyeMatrices eye =
        eye_matrices(Mat4{1.0f}, Vec3{0.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f}, 60.0f, 1.0f, 0.3f, 100.0f);
    EXPECT_EQ(pulled_towards_eye(eye, 0.0f), eye.view_projection);
}

// The sky's ray at a pixel, from the corner ray and its two steps, points where the ray made
// through that pixel itself does.
TEST(GlSpace, ViewRaysPointThroughEveryPixel) {
    struct Case {
        const char* what;
        Vec3 eye;
        Vec3 turn; // degrees
        float fov, aspect;
    } cases[] = {
        {"the start's camera", {0.0f, 4.2f, -10.0f}, {13.0f, 0.0f, 0.0f}, 60.0f, 540.0f / 960.0f},
        {"turned and looking up", {2.0f, 1.0f, 3.0f}, {-35.0f, 50.0f, 0.0f}, 45.0f, 540.0f / 960.0f},
        {"a wide landscape view, rolled", {0.0f, 9.0f, 0.0f}, {70.0f, -120.0f, 10.0f}, 80.0f, 16.0f / 9.0f},
    };
    const glm::vec2 pixels[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f},
                                {1.0f, 1.0f}, {0.3f, 0.8f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat rotation = from_euler(c.turn);
        const Mat4 game_view = glm::inverse(glm::translate(Mat4{1.0f}, c.eye) * glm::mat4_cast(rotation));
        const EyeMatrices eye = eye_matrices(game_view, c.eye, rotation, c.fov, c.aspect, 0.3f, 1000.0f);
        const ViewRays rays = view_rays(eye);
        for (glm::vec2 uv : pixels) {
            SCOPED_TRACE(testing::Message() << "at " << uv.x << ", " << uv.y);
            // A point the pixel shows, far away: its direction from the eye.
            const glm::vec4 ndc{uv * 2.0f - 1.0f, 0.5f, 1.0f};
            const glm::vec4 seen = glm::inverse(eye.view_projection) * ndc;
            const Vec3 expected = glm::normalize(Vec3{seen} / seen.w - c.eye);
            const Vec3 got = glm::normalize(rays.corner + uv.x * rays.across + uv.y * rays.up);
            EXPECT_NEAR(got.x, expected.x, 1e-4f);
            EXPECT_NEAR(got.y, expected.y, 1e-4f);
            EXPECT_NEAR(got.z, expected.z, 1e-4f);
        }
    }
}

// A length square to the view spans on the screen what the view-projection puts between its ends.
TEST(GlSpace, PixelsAtADepthAreThoseTheProjectionDraws) {
    struct Case {
        Vec3 eye;
        Vec3 turn; // degrees
        float fov, depth, size;
        int width, height;
    } cases[] = {
        {{0.0f, 4.2f, -10.0f}, {13.0f, 0.0f, 0.0f}, 60.0f, 12.0f, 0.34f, 540, 960},
        {{1.0f, 2.0f, 5.0f}, {40.0f, -30.0f, 0.0f}, 35.0f, 3.0f, 0.07f, 960, 540},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}, 90.0f, 50.0f, 2.0f, 300, 300},
    };
    for (const Case& c : cases) {
        const Quat rotation = from_euler(c.turn);
        const Mat4 game_view = glm::inverse(glm::translate(Mat4{1.0f}, c.eye) * glm::mat4_cast(rotation));
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const EyeMatrices eye = eye_matrices(game_view, c.eye, rotation, c.fov, aspect, 0.3f, 1000.0f);
        const Vec3 centre = c.eye + eye.forward * c.depth;
        // Up the screen and across it: pixels are square.
        const Vec3 at = to_screen(eye.view_projection, centre);
        const Vec3 up = to_screen(eye.view_projection, centre + eye.up * c.size);
        const Vec3 across = to_screen(eye.view_projection, centre + eye.right * c.size);
        const float expected = pixels_at(eye, c.size, c.depth, c.height);
        EXPECT_NEAR((up.y - at.y) * 0.5f * static_cast<float>(c.height), expected, expected * 1e-3f);
        EXPECT_NEAR(std::abs(across.x - at.x) * 0.5f * static_cast<float>(c.width), expected,
                    expected * 1e-3f);
    }
}
