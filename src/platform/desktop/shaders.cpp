// GLSL sources (3.30 core on the desktop, 3.00 es in a browser: the same text after the prelude) of the
// window's programs and their compiling and linking.
//
// Sections: lit meshes; the sky; sprites (UI, text, effects, shadows); edge smoothing; compiling
// and linking; the programs (uniforms, build, destroy).
#include "platform/desktop/shaders.h"

#include <string>

#include "platform/core/log.h"

namespace engine::desktop {

namespace {

#if defined(__EMSCRIPTEN__)
bool g_es = true;
#else
bool g_es = false;
#endif

} // namespace

bool gl_is_es() {
    return g_es;
}

void set_gl_is_es(bool es) {
#if defined(__EMSCRIPTEN__)
    (void)es; // a browser's context is always ES
#else
    g_es = es;
#endif
}

const char* glsl_prelude() {
    return g_es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {

// ---- lit meshes ----

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_view_projection * world;
}
)";

// Lit with a small highlight that tells round shapes (balls, heads) from flat ones. Built twice,
// with and without a texture read: a software renderer runs both sides of a branch for every
// pixel, so the untextured meshes (most of the scene) must not pay for a read they never use.
// The highlight's power of 32 is five squarings (a pow() is a log and an exp per pixel).
constexpr const char* kMeshFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
#ifdef TEXTURED
    vec4 base = u_color * texture(u_texture, v_uv);
#else
    vec4 base = u_color;
#endif
    vec3 n = normalize(v_normal);
    vec3 to_light = -u_light_direction;
    float lambert = max(dot(n, to_light), 0.0);
    vec3 to_eye = normalize(u_eye - v_world);
    float h = max(dot(n, normalize(to_light + to_eye)), 0.0);
    h *= h;
    h *= h;
    h *= h;
    h *= h;
    h *= h;
    vec3 lit = base.rgb * (u_ambient + u_light_color * lambert) + u_light_color * (h * 0.25);
    o_color = vec4(lit, base.a);
}
)";

// ---- the sky ----

// The sky fills what the meshes left: drawn after them at the far plane, behind everything, so a
// pixel a mesh covers never runs it. The view ray is linear across the screen: made from the ray
// at one corner and its steps along the screen's two sides (given by the pass), it leaves each
// pixel one normalisation and a blend. The stage hands on the same one pair as the smoothing pass
// does, so a software renderer sets both kinds of triangle up with one piece of code.
constexpr const char* kSkyVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.9999, 1.0);
}
)";

// The same blend as SkyGradient::color_at, by the sine of the elevation.
constexpr const char* kSkyFragment = R"(
in vec2 v_uv;
uniform vec3 u_ray;
uniform vec3 u_ray_across;
uniform vec3 u_ray_up;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_alpha;
out vec4 o_color;
void main() {
    vec3 ray = u_ray + v_uv.x * u_ray_across + v_uv.y * u_ray_up;
    float y = normalize(ray).y;
    vec3 c = y >= 0.0 ? mix(u_horizon, u_top, y) : mix(u_horizon, u_bottom, -y);
    o_color = vec4(c, u_alpha);
}
)";

// ---- sprites ----

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_kind;
layout(location = 4) in vec4 a_shape;
uniform mat4 u_view_projection;
out vec2 v_uv;
out vec4 v_color;
flat out int v_kind;
flat out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_shape = a_shape;
    v_color = a_color;
    v_kind = int(a_kind + 0.5);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Every kind samples its texture once: on a software renderer each branch of a shader runs for
// every pixel of a quad, so the kinds differ only in cheap arithmetic (the cover and where to read)
// around one shared texture read. Soft discs are drawn with the white texture.
constexpr const char* kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_kind;
flat in vec4 v_shape;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec2 uv = v_uv;
    float cover = 1.0;
    if (v_kind == 3) {
        // Signed distance to the rounded box, in pixels; the quad around it is grown by the softness.
        vec2 size = v_shape.xy;
        float soft = v_shape.w;
        vec2 p = (v_uv - 0.5) * (size + 2.0 * soft);
        float r = min(v_shape.z, 0.5 * min(size.x, size.y));
        vec2 q = abs(p) - (0.5 * size - r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        cover = soft > 0.0 ? 1.0 - smoothstep(-soft, soft, d) : clamp(0.5 - d, 0.0, 1.0);
        uv = soft > 0.0 ? vec2(0.5) : clamp(p / size + 0.5, 0.0, 1.0);
    } else if (v_kind == 2) {
        cover = 1.0 - smoothstep(0.35, 1.0, length(v_uv * 2.0 - 1.0));
    }
    vec4 t = texture(u_texture, uv);
    // Glyphs keep their coverage in the red channel.
    if (v_kind == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = v_color * t;
    o_color.a *= cover;
    if (o_color.a <= 0.002) discard;
}
)";

// ---- edge smoothing ----

constexpr const char* kSmoothVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edge smoothing after the frame is drawn, at one sample a pixel: where the brightness changes
// sharply across a pixel, blend along the edge (found from the four diagonal neighbours) instead
// of across it. Flat areas keep their pixels: below the contrast threshold nothing moves. Sprites
// (texts, panels, icons) bring their own soft edges and keep theirs too: the frame's alpha holds
// how much of each pixel they cover (meshes and the sky leave it at 0, see
// ScenePass::set_opaque_alpha), and that much of the pixel and of its neighbours stays as drawn;
// smoothed a second time, letters come out speckled.
// The five pixels that decide are read whole (no filtering); the blend is two filtered reads, a
// third of the edge's step either side. A filtered read is the dearest step per pixel on a
// software renderer, which runs every step for every pixel, edge or not: a second, wider pair
// (with a check that it stayed on the edge) smoothed long shallow edges a little better for a
// third more time.
constexpr const char* kSmoothFragment = R"(
in vec2 v_uv;
uniform sampler2D u_frame;
uniform vec2 u_texel;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec4 at(ivec2 p, ivec2 last) { return texelFetch(u_frame, clamp(p, ivec2(0), last), 0); }
void main() {
    ivec2 last = textureSize(u_frame, 0) - 1;
    ivec2 p = ivec2(v_uv / u_texel);
    vec4 drawn = texelFetch(u_frame, p, 0);
    vec4 nw = at(p + ivec2(-1, 1), last);
    vec4 ne = at(p + ivec2(1, 1), last);
    vec4 sw = at(p + ivec2(-1, -1), last);
    vec4 se = at(p + ivec2(1, -1), last);
    vec3 m = drawn.rgb;
    float lm = luma(m);
    float lnw = luma(nw.rgb);
    float lne = luma(ne.rgb);
    float lsw = luma(sw.rgb);
    float lse = luma(se.rgb);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.0312, hi * 0.125)) {
        o_color = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 along = 0.5 * (texture(u_frame, v_uv - dir * (1.0 / 3.0)).rgb +
                        texture(u_frame, v_uv + dir * (1.0 / 3.0)).rgb);
    // Next to a sprite too: the reads along the edge would pull its colour out over the scene.
    float kept = max(drawn.a, max(max(nw.a, ne.a), max(sw.a, se.a)));
    o_color = vec4(mix(along, m, kept), 1.0);
}
)";

// ---- compiling and linking ----

GLuint compile(GLenum kind, const char* source, const char* name, const char* prelude = "") {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {glsl_prelude(), prelude, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log::error(std::string("shader ") + name + " does not compile: " + text);
    glDeleteShader(shader);
    return 0;
}

// `fragment_prelude` goes before the fragment source, after the version and precision lines
// (defines, for sources built in more than one form).
GLuint link(const char* vertex, const char* fragment, const char* name, const char* fragment_prelude = "") {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, fragment_prelude);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char text[2048] = {};
    glGetProgramInfoLog(program, sizeof text, nullptr, text);
    log::error(std::string("program ") + name + " does not link: " + text);
    glDeleteProgram(program);
    return 0;
}

} // namespace

namespace {

// ---- the programs ----

void find_mesh_uniforms(MeshProgram& m) {
    m.model = glGetUniformLocation(m.id, "u_model");
    m.normal_matrix = glGetUniformLocation(m.id, "u_normal_matrix");
    m.view_projection = glGetUniformLocation(m.id, "u_view_projection");
    m.color = glGetUniformLocation(m.id, "u_color");
    m.texture = glGetUniformLocation(m.id, "u_texture");
    m.light_direction = glGetUniformLocation(m.id, "u_light_direction");
    m.light_color = glGetUniformLocation(m.id, "u_light_color");
    m.ambient = glGetUniformLocation(m.id, "u_ambient");
    m.eye = glGetUniformLocation(m.id, "u_eye");
}

} // namespace

bool build_programs(Programs& out) {
    out.mesh.id = link(kMeshVertex, kMeshFragment, "mesh");
    out.textured_mesh.id = link(kMeshVertex, kMeshFragment, "textured mesh", "#define TEXTURED 1\n");
    SkyProgram& s = out.sky;
    s.id = link(kSkyVertex, kSkyFragment, "sky");
    SpriteProgram& p = out.sprite;
    p.id = link(kSpriteVertex, kSpriteFragment, "sprite");
    SmoothProgram& f = out.smooth;
    f.id = link(kSmoothVertex, kSmoothFragment, "smooth");
    if (!out.mesh.id || !out.textured_mesh.id || !s.id || !p.id || !f.id) return false;
        // Every program the window draws with is built: the compiler's own library (its built-in
        // functions, 6.5 MiB on the software renderer) goes before the warm-up and the frames take
        // memory, so what they take lands in its place. A later compile would load it again. (ES, GL
        // 4.1 or the ES 2 compatibility extension has the call; a 3.3 context may not.)
#if defined(__EMSCRIPTEN__)
    glReleaseShaderCompiler();
#else
    if (gl_is_es() || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler();
#endif
    f.frame = glGetUniformLocation(f.id, "u_frame");
    f.texel = glGetUniformLocation(f.id, "u_texel");

    find_mesh_uniforms(out.mesh);
    find_mesh_uniforms(out.textured_mesh);

    s.ray = glGetUniformLocation(s.id, "u_ray");
    s.ray_across = glGetUniformLocation(s.id, "u_ray_across");
    s.ray_up = glGetUniformLocation(s.id, "u_ray_up");
    s.top = glGetUniformLocation(s.id, "u_top");
    s.horizon = glGetUniformLocation(s.id, "u_horizon");
    s.bottom = glGetUniformLocation(s.id, "u_bottom");
    s.alpha = glGetUniformLocation(s.id, "u_alpha");

    p.view_projection = glGetUniformLocation(p.id, "u_view_projection");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    return true;
}

void destroy_programs(Programs& programs) {
    glDeleteProgram(programs.mesh.id);
    glDeleteProgram(programs.textured_mesh.id);
    glDeleteProgram(programs.sky.id);
    glDeleteProgram(programs.sprite.id);
    glDeleteProgram(programs.smooth.id);
    programs = {};
}

} // namespace engine::desktop
