// One frame of the window: the 3D view and the screen overlay drawn into an image the window shows.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/gpu_cache.h"
#include "platform/desktop/scene_pass.h"
#include "platform/desktop/shaders.h"
#include "platform/desktop/sprite_batch.h"
#include "platform/desktop/text_atlas.h"
#include "platform/desktop/ui_pass.h"

namespace engine {
class World;
struct Picture;
} // namespace engine

namespace engine::desktop {

// Frames are drawn into an off-screen target (multisampled when asked, for smooth edges) and
// resolved into a plain image that is copied to the window, so the last frame shown can still be
// read back for a screenshot after the window's buffers have been swapped.
// Needs a current GL 3.3 context for its whole life.
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `samples` per pixel: 1 draws straight into the shown image.
    bool init(int samples, std::string* error);
    void draw(World& world, int width, int height);
    // Copies the last frame to the window's back buffer (the caller swaps).
    void present(int window_width, int window_height);
    bool has_frame() const { return has_frame_; }
    // The last frame, row 0 at the top as pictures keep it.
    bool read_frame(Picture& out) const;

private:
    void resize_target(int width, int height);
    GLuint shown_target() const;

    Programs programs_;
    std::unique_ptr<GpuCache> cache_;
    std::unique_ptr<SpriteBatch> sprites_;
    std::unique_ptr<TextAtlas> text_;
    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<UiPass> ui_;
    // Drawn into `draw_`; `shown_` holds the resolved frame (the same target without multisampling).
    GLuint draw_ = 0, draw_color_ = 0, draw_depth_ = 0;
    GLuint shown_ = 0, shown_color_ = 0;
    int samples_ = 1;
    int width_ = 0, height_ = 0;
    bool has_frame_ = false;
};

} // namespace engine::desktop
