// GpuCache: vertex arrays of meshes, textures of pictures.
#include "platform/desktop/gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine::desktop {

namespace {

// Uploads meshes and pictures to GL the first time each is asked for, then answers from maps keyed
// by the object's address. mesh() interleaves its vertices into one buffer under a vertex array;
// texture() turns a picture bottom row first and hands it to upload_rgba(), which fills the
// smaller levels through half_level(). Textures hold their picture weakly, so texture() and
// collect() both test whether it still lives, while mesh entries stay until the destructor.
// Construction, uploads and destruction all issue GL calls, so the context must be current for
// them.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// The next smaller level of a mipmap chain: each texel the mean of the (up to) four under it, as a
// driver's own box filter makes it. Made here because a software renderer builds the chain by
// drawing, which compiles a program for each kind of picture (tens of milliseconds a time, and the
// shop shows dozens) and then draws each level.
std::vector<std::uint8_t> half_level(const std::vector<std::uint8_t>& from, int width, int height, int& out_w,
                                     int& out_h) {
    // An odd side rounds down: 5 texels become 2, made from columns 0 to 3, and column 4 is left
    // out. A side of 1 stays 1.
    out_w = std::max(1, width / 2);
    out_h = std::max(1, height / 2);
    std::vector<std::uint8_t> to(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h) * 4u);
    const auto texel = [&](int x, int y, int c) {
        // The clamp matters when a side is already 1: 2 * x + 1 is then past the edge, and the
        // single row or column is counted twice.
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(from[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)) *
                                              4u +
                                          static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = texel(2 * x, 2 * y, c) + texel(2 * x + 1, 2 * y, c) +
                                     texel(2 * x, 2 * y + 1, c) + texel(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest instead of down, so levels don't darken step by step:
                // a sum of 255 gives 257 / 4 = 64, not 63. The largest sum, 1020, still gives 255.
                to[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out_w) +
                    static_cast<std::size_t>(x)) *
                       4u +
                   static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2u) / 4u);
            }
    return to;
}

GLuint upload_rgba(int width, int height, const std::uint8_t* bottom_row_first) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottom_row_first);
    std::vector<std::uint8_t> level(bottom_row_first,
                                    bottom_row_first + static_cast<std::size_t>(width) *
                                                           static_cast<std::size_t>(height) * 4u);
    int w = width, h = height;
    // The chain must reach 1x1, or the mipmapped filter set below finds the texture incomplete. A
    // 5x3 picture gets levels of 2x1 and 1x1.
    for (GLint index = 1; w > 1 || h > 1; ++index) {
        int next_w = 0, next_h = 0;
        level = half_level(level, w, h, next_w, next_h);
        w = next_w;
        h = next_h;
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at one edge from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

} // namespace

GpuCache::GpuCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload_rgba(1, 1, white);
}

GpuCache::~GpuCache() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [key, t] : textures_)
        glDeleteTextures(1, &t.id);
    // The white texture has no entry in textures_, so it is deleted separately.
    glDeleteTextures(1, &white_);
}

const GpuMesh& GpuCache::mesh(const Mesh& mesh) {
    // A hit is judged by address alone, so a mesh must stay unchanged and keep its address for as
    // long as the cache is used.
    if (auto it = meshes_.find(&mesh); it != meshes_.end()) return it->second;

    std::vector<MeshVertex> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh.positions[i];
        // The positions set the vertex count; missing normals point up and missing uvs are zero.
        vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : vec3::up;
        vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{0.0f};
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    // Bound before the buffers because the vertex array records the index buffer binding and the
    // attribute pointers made below.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Unbound so that a later index buffer binding can't replace the one recorded here.
    glBindVertexArray(0);
    g.index_count = static_cast<GLsizei>(mesh.indices.size());
    // The reference stays good as more meshes are added: rehashing an unordered_map doesn't move
    // its elements.
    return meshes_.emplace(&mesh, g).first->second;
}

GLuint GpuCache::texture(const std::shared_ptr<const PictureSource>& picture) {
    if (!picture || picture->empty()) return white_;
    if (auto it = textures_.find(picture.get()); it != textures_.end()) {
        // The address may be a new picture's where an old one died.
        if (it->second.picture.lock() == picture) return it->second.id;
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    // A picture painted on demand is painted (or its kept painting read) for the upload and let go
    // of: the texture is the only copy kept (another window paints it again).
    std::optional<Picture> painted;
    // A ready Picture is read in place; anything else is painted into the local optional, which
    // keeps the pixels alive until the upload is done.
    const auto* kept = dynamic_cast<const Picture*>(picture.get());
    const Picture& source = kept ? *kept : painted.emplace(picture->painting());
    const std::size_t row = static_cast<std::size_t>(source.width) * 4;
    // Checked before the row copies, which rely on this size. Nothing is stored for a mismatch, so
    // the next call goes through the same steps again.
    if (source.rgba.size() != row * static_cast<std::size_t>(source.height)) return white_;
    std::vector<std::uint8_t> flipped(source.rgba.size());
    for (int y = 0; y < source.height; ++y) {
        const std::size_t from = static_cast<std::size_t>(source.height - 1 - y) * row;
        std::copy_n(source.rgba.begin() + static_cast<std::ptrdiff_t>(from), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    const GLuint id = upload_rgba(source.width, source.height, flipped.data());
    let_go_bytes_ += picture->let_go_of_painting();
    // A stale entry under this address was erased above; emplace would otherwise keep it and the
    // new id would be lost.
    textures_.emplace(picture.get(), Texture{picture, id});
    return id;
}

void GpuCache::collect() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.picture.expired()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
}

} // namespace engine::desktop
