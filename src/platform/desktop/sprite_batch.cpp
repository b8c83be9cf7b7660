// SpriteBatch: quads as triangle pairs in one streamed buffer per flush.
#include "platform/desktop/sprite_batch.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace engine::desktop {

// Turns quads into triangles queued on the CPU and draws them in runs that share one texture. The
// public drawing calls end in push, which flushes the queue when the texture changes; end flushes
// what is left. Call begin first: it binds the program that later flushes rely on, so no other
// program may be bound before end. The program and states are held by reference and must outlive
// the batch.
SpriteBatch::SpriteBatch(const SpriteProgram& program, RenderStates& states)
    : program_(program), states_(states) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    // The attribute pointers below record whichever buffer is bound here, so this bind must come
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, kind)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, shape)));
    glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

// Quads still queued are dropped, not drawn, so a change of projection needs end before the next
// begin.
void SpriteBatch::begin(const Mat4& view_projection) {
    vertices_.clear();
    texture_ = 0;
    draw_calls_ = 0;
    glUseProgram(program_.id);
    glUniformMatrix4fv(program_.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    // Texture unit 0, the one flush binds its texture to.
    glUniform1i(program_.texture, 0);
}

void SpriteBatch::end() {
    flush();
}

void SpriteBatch::quad(GLuint texture, SpriteKind kind, Color color, const Vec3 (&corners)[4], Vec2 uv_min,
                       Vec2 uv_max) {
    push(texture, kind, color, corners, uv_min, uv_max, Vec4{0.0f});
}

void SpriteBatch::push(GLuint texture, SpriteKind kind, Color color, const Vec3 (&corners)[4], Vec2 uv_min,
                       Vec2 uv_max, Vec4 shape) {
    // Flushing before the new texture is stored makes the queued quads draw with the old one. For
    // the first quad after begin the queue is empty and the flush does nothing.
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    const Vec4 c{color.r, color.g, color.b, color.a};
    const float k = static_cast<float>(kind);
    const Vec2 uvs[4] = {uv_min, {uv_max.x, uv_min.y}, uv_max, {uv_min.x, uv_max.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices a quad with no
    // index buffer.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back({corners[i], uvs[i], c, k, shape});
}

void SpriteBatch::rounded_rect(GLuint texture, Color color, Vec2 min, Vec2 max, float corner, float softness,
                               const SpriteArea& hidden) {
    // The quad is grown by the softness; the shape keeps the box's own size, so uv 0..1 spans
    // the grown quad and the shader measures from the box inside it.
    const Vec2 lo = min - Vec2{softness}, hi = max + Vec2{softness};
    // A 100 by 40 box with softness 8 gives a 116 by 56 quad, but 100 by 40 goes into the shape:
    // the shader adds twice the softness itself.
    const Vec2 size = max - min;
    // The floor keeps the uv division below from dividing by zero.
    const Vec2 span = glm::max(hi - lo, Vec2{1e-6f});
    SpriteArea parts[4];
    const int n = areas_around({lo, hi}, hidden, parts);
    for (int i = 0; i < n; ++i) {
        // Each part keeps the whole quad's uv where it lies, so the shader sees the same box.
        const SpriteArea& a = parts[i];
        const Vec3 corners[4] = {{a.min.x, a.min.y, 0.0f},
                                 {a.max.x, a.min.y, 0.0f},
                                 {a.max.x, a.max.y, 0.0f},
                                 {a.min.x, a.max.y, 0.0f}};
        push(texture, SpriteKind::rounded, color, corners, (a.min - lo) / span, (a.max - lo) / span,
             Vec4{size.x, size.y, corner, softness});
    }
}

int areas_around(const SpriteArea& outer, const SpriteArea& hole, SpriteArea (&out)[4]) {
    if (outer.empty()) return 0;
    const SpriteArea cut = outer.overlap(hole);
    if (hole.empty() || cut.empty()) {
        out[0] = outer;
        return 1;
    }
    int n = 0;
    const auto keep = [&](SpriteArea a) {
        if (!a.empty()) out[n++] = a;
    };
    // With an outer area of 10 by 10 and a hole from (4, 4) to (6, 6), the bands below and above
    // are 10 by 4 and the sides 4 by 2: 96 of 100, with no overlap that would blend twice. A hole
    // touching an edge makes that band empty, and keep drops it.
    keep({outer.min, {outer.max.x, cut.min.y}});
    keep({{outer.min.x, cut.max.y}, outer.max});
    keep({{outer.min.x, cut.min.y}, {cut.min.x, cut.max.y}});
    keep({{cut.max.x, cut.min.y}, {outer.max.x, cut.max.y}});
    return n;
}

void SpriteBatch::rect(GLuint texture, SpriteKind kind, Color color, Vec2 min, Vec2 max, Vec2 uv_min,
                       Vec2 uv_max) {
    const Vec3 corners[4] = {
        {min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
    quad(texture, kind, color, corners, uv_min, uv_max);
}

void SpriteBatch::flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    // The vertex array does not restore this binding, and glBufferData writes to whatever is
    // bound.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store every flush lets the driver keep drawing from the last one meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    states_.note(DrawProgram::sprite);
    glBindVertexArray(0);
    // Counts only flushes that drew something since begin.
    ++draw_calls_;
    vertices_.clear();
}

} // namespace engine::desktop
