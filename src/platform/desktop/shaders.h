// The GL programs of the window: lit meshes, the sky, and batched sprites (UI, text, effects, shadows).
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/core/math.h"

namespace engine::desktop {

// The programs read their uniforms from blocks (std140), each with a buffer of its own bound at
// its binding point; a draw refills the blocks it changes (fill_block). With no loose uniforms the
// software renderer keeps no upload buffer of its own for them (a megabyte, written whole).
enum class BlockBinding : GLuint { scene = 0, draw = 1, sky = 2, sprites = 3, smooth = 4 };

// The scene's light and eye, once a pass.
struct SceneBlock {
    Mat4 view_projection{1.0f};
    Vec4 light_direction{0.0f}, light_color{0.0f}, ambient{0.0f}, eye{0.0f}; // xyz
};
// One mesh draw.
struct DrawBlock {
    Mat4 model{1.0f};
    Vec4 normal_matrix[3] = {Vec4{1.0f, 0.0f, 0.0f, 0.0f}, Vec4{0.0f, 1.0f, 0.0f, 0.0f},
                             Vec4{0.0f, 0.0f, 1.0f, 0.0f}}; // columns of a mat3
    Vec4 color{1.0f};
};
struct SkyBlock {
    Mat4 inverse_view_projection{1.0f};
    Vec4 top{0.0f}, horizon{0.0f}, bottom{0.0f}; // rgb
};
struct SpriteBlock {
    Mat4 view_projection{1.0f};
};
struct SmoothBlock {
    Vec2 texel{0.0f};
    Vec2 unused{0.0f};
};

struct MeshProgram {
    GLuint id = 0;
    GLuint scene_block = 0, draw_block = 0;
};

struct SkyProgram {
    GLuint id = 0;
    GLuint block = 0;
};

// Sprite vertices carry their own look: 0 = texture times colour, 1 = glyph coverage in the
// texture's red channel, 2 = a soft round spot (shadows, particles) from the quad's uv alone.
struct SpriteProgram {
    GLuint id = 0;
    GLuint block = 0;
};

// The edge smoothing of a one-sample frame: reads the drawn frame, writes the shown one.
struct SmoothProgram {
    GLuint id = 0;
    GLuint block = 0;
};

struct Programs {
    MeshProgram mesh; // lit colour times a texture (the white one for plain meshes)
    SkyProgram sky;
    SpriteProgram sprite;
    SmoothProgram smooth;
    // Mesh draws' blocks lie this many bytes apart in one buffer (the block's size, rounded up to
    // what the context allows a range to start at).
    std::size_t draw_block_stride = sizeof(DrawBlock);
};

// False (with the GL log in the engine log) when a program does not build.
bool build_programs(Programs& out);
// Gives a block's buffer `data` for the draws that follow.
void fill_block(GLuint buffer, const void* data, GLsizeiptr size);
template <class Block> void fill_block(GLuint buffer, const Block& data) {
    fill_block(buffer, &data, static_cast<GLsizeiptr>(sizeof data));
}
void destroy_programs(Programs& programs);

} // namespace engine::desktop
