// The GL programs of the window: lit meshes, the sky, and batched sprites (UI, text, effects, shadows).
#pragma once

#include "platform/desktop/gl.h"

namespace engine::desktop {

// A linked program and the uniform locations its draw code sets.
struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, normal_matrix = -1, view_projection = -1;
    GLint color = -1, texture = -1;
    GLint light_direction = -1, light_color = -1, ambient = -1, eye = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint ray = -1, ray_across = -1, ray_up = -1, top = -1, horizon = -1, bottom = -1, alpha = -1;
};

// Sprite vertices carry their own look: 0 = texture times colour, 1 = glyph coverage in the
// texture's red channel, 2 = a soft round spot (shadows, particles) from the quad's uv alone.
struct SpriteProgram {
    GLuint id = 0;
    GLint view_projection = -1, texture = -1;
};

// The edge smoothing of a one-sample frame: reads the drawn frame, writes the shown one.
struct SmoothProgram {
    GLuint id = 0;
    GLint frame = -1, texel = -1;
};

struct Programs {
    MeshProgram mesh;          // lit colour
    MeshProgram textured_mesh; // lit colour times a texture
    SkyProgram sky;
    SpriteProgram sprite;
    SmoothProgram smooth;
};

// False (with the GL log in the engine log) when a program does not build.
bool build_programs(Programs& out);
void destroy_programs(Programs& programs);

} // namespace engine::desktop
