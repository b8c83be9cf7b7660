// Batched textured quads in any space: UI boxes, glyphs, particles, trails, shadows, world canvases.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/shaders.h"

namespace engine::desktop {

enum class SpriteKind { textured = 0, glyph = 1, soft_disc = 2 };

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    float kind;
};

// Quads queue up until the texture or the projection changes, or end() is called; the caller
// sets blending and depth state around a begin/end pair.
class SpriteBatch {
public:
    explicit SpriteBatch(const SpriteProgram& program);
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void begin(const Mat4& view_projection);
    void end();

    // Corners counter-clockwise from uv (0, 0): p0 (0,0), p1 (1,0), p2 (1,1), p3 (0,1) unless
    // the uvs say otherwise.
    void quad(GLuint texture, SpriteKind kind, Color color, const Vec3 (&corners)[4],
              Vec2 uv_min = Vec2{0.0f}, Vec2 uv_max = Vec2{1.0f});
    // An axis-aligned rectangle in the x-y plane (pixels for the UI).
    void rect(GLuint texture, SpriteKind kind, Color color, Vec2 min, Vec2 max, Vec2 uv_min = Vec2{0.0f},
              Vec2 uv_max = Vec2{1.0f});

    int draw_calls() const { return draw_calls_; }

private:
    void flush();

    const SpriteProgram& program_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<SpriteVertex> vertices_;
    GLuint texture_ = 0;
    int draw_calls_ = 0;
};

} // namespace engine::desktop
