// One frame of the window: the 3D view and the screen overlay drawn into an image the window shows.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/gpu_cache.h"
#include "platform/desktop/render_states.h"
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

// Frames are drawn into an off-screen target that outlives the window's swap, so the last frame
// shown can still be read back for a screenshot. Smooth edges come from multisampling
// (samples > 1, resolved into a plain image that is copied to the window) or, at one sample, from
// an edge-smoothing pass that draws the frame into the window (and, for a screenshot, into the
// plain image, which is then made): on a software renderer four samples cost several times the
// whole frame, the pass a fraction.
// Needs a current GL 3.3 context for its whole life.
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `samples` per pixel; at 1, `smooth` adds the edge-smoothing pass (else the frame is drawn
    // straight into the shown image). `software`: the tuning for a CPU rasteriser (software_gl.h).
    bool init(int samples, bool smooth, bool software, std::string* error);
    void draw(World& world, int width, int height);
    // Copies the last frame to the window's back buffer (the caller swaps).
    void present(int window_width, int window_height);
    bool has_frame() const { return has_frame_; }
    // The bytes of kept paintings let go of once uploaded, since the last take.
    std::size_t take_let_go_bytes() { return cache_ ? cache_->take_let_go_bytes() : 0; }
    // The letters prepared on another thread (prepare_glyphs), into the atlas before the first
    // frame: an upload during a frame waits for what the frame has drawn so far.
    void take_prepared_texts() { text_->take_prepared_glyphs(); }
    // The last frame, row 0 at the top as pictures keep it.
    bool read_frame(Picture& out);
    // The state and program pairs the warm-up drew, and those the frames have drawn since.
    const DrawVariants& warmed_up() const { return warmed_; }
    const DrawVariants& drawn() const { return states_.drawn(); }

private:
    void resize_target(int width, int height);
    void make_shown(); // gives `shown_` its storage at the target's size
    void warm_up(int width, int height);
    GLuint shown_target() const;
    void smooth_edges(GLuint target, int width, int height);
    void report_cold_variants(); // once for each pair drawn that the warm-up left out

    Programs programs_;
    RenderStates states_;
    DrawVariants warmed_, reported_;
    std::unique_ptr<GpuCache> cache_;
    std::unique_ptr<SpriteBatch> sprites_;
    std::unique_ptr<TextAtlas> text_;
    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<UiPass> ui_;
    // Drawn into `draw_`; `shown_` holds the resolved frame (the same target without multisampling).
    GLuint draw_ = 0, draw_color_ = 0, draw_depth_ = 0;
    GLuint draw_texture_ = 0; // the frame's colour when the smoothing pass reads it
    GLuint shown_ = 0, shown_color_ = 0;
    bool shown_made_ = false; // with multisampling from the start, else at the first screenshot
    GLuint empty_vao_ = 0;    // full-screen passes make their corners from the vertex number
    int samples_ = 1;
    bool smooth_ = false;
    int width_ = 0, height_ = 0;
    bool has_frame_ = false;
    bool warming_ = false;
};

} // namespace engine::desktop
