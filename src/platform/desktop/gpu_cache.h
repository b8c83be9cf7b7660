// GL copies of the engine's meshes and pictures, uploaded on first use and kept while they live.
#pragma once

#include "platform/desktop/gl.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/core/picture.h"
#include "platform/render/mesh.h"

namespace engine::desktop {

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
};

// Meshes are the shared primitives (never changed once built), so a mesh is uploaded once and
// lives as long as the cache. Pictures are immutable and shared too, but the game drops them
// (a shop page's icons): each texture remembers its picture weakly and goes with it.
class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& mesh(const Mesh& mesh);
    // Row 0 of a picture is its top: uploaded so that v = 0 is the bottom row, as mesh uvs want.
    GLuint texture(const std::shared_ptr<const PictureSource>& picture);
    GLuint white() const { return white_; }
    // Drops the textures of pictures that are gone; once a frame is plenty.
    void collect();
    // The bytes of kept paintings let go of once uploaded, since the last take.
    std::size_t take_let_go_bytes() { return std::exchange(let_go_bytes_, 0); }

private:
    struct Texture {
        std::weak_ptr<const PictureSource> picture;
        GLuint id = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const PictureSource*, Texture> textures_;
    GLuint white_ = 0;
    std::size_t let_go_bytes_ = 0;
};

} // namespace engine::desktop
