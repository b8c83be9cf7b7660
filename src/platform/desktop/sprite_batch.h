// Batched textured quads in any space: UI boxes, glyphs, particles, trails, shadows, world canvases.
#pragma once

#include "platform/desktop/gl.h"

#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/render_states.h"
#include "platform/desktop/shaders.h"

namespace engine::desktop {

// rounded: textured, cut to a rounded box (and softened at its edge for shadows) by the shape.
enum class SpriteKind { textured = 0, glyph = 1, soft_disc = 2, rounded = 3 };

// A rounded box in pixels: its size, corner radius and how soft its edge is (0 = crisp).
struct SpriteShape {
    Vec2 size{0.0f};
    float corner = 0.0f;
    float softness = 0.0f;
};

// An axis-aligned area of a sprite's plane (pixels for the UI); empty unless min < max both ways.
struct SpriteArea {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool empty() const { return !(min.x < max.x && min.y < max.y); }
    float area() const { return empty() ? 0.0f : (max.x - min.x) * (max.y - min.y); }
    // The part both cover (empty where they do not meet).
    SpriteArea overlap(const SpriteArea& other) const {
        return {glm::max(min, other.min), glm::min(max, other.max)};
    }
};

// The parts of `outer` that `hole` leaves: at most four areas (the band below the hole, the band
// above it, then left and right of it between those) that cover each point of the rest once.
// Returns how many it wrote; a hole that misses `outer` leaves it whole, one that covers it, none.
int areas_around(const SpriteArea& outer, const SpriteArea& hole, SpriteArea (&out)[4]);

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    float kind;
    Vec4 shape; // SpriteShape for rounded sprites, unused otherwise
};

// Quads queue up until the texture or the projection changes, or end() is called; the caller
// sets the state (RenderStates::apply) around a begin/end pair.
class SpriteBatch {
public:
    SpriteBatch(const SpriteProgram& program, RenderStates& states);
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
    // A rounded box from min to max; a soft one is grown by its softness so the fade fits. The
    // part inside `hidden` is left out (not shaded at all), for the caller to cover otherwise:
    // a panel's shadow under the panel.
    void rounded_rect(GLuint texture, Color color, Vec2 min, Vec2 max, float corner, float softness = 0.0f,
                      const SpriteArea& hidden = {});

    int draw_calls() const { return draw_calls_; }

private:
    void flush();
    void push(GLuint texture, SpriteKind kind, Color color, const Vec3 (&corners)[4], Vec2 uv_min,
              Vec2 uv_max, Vec4 shape);

    const SpriteProgram& program_;
    RenderStates& states_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<SpriteVertex> vertices_;
    GLuint texture_ = 0;
    int draw_calls_ = 0;
};

} // namespace engine::desktop
