// Renderer: the off-screen target, the two passes in order, the copy to the window, reading back.
#include "platform/desktop/renderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/core/picture.h"
#include "platform/render/mesh.h"
#include "platform/render/sky.h"
#include "platform/world.h"

namespace engine::desktop {

Renderer::~Renderer() {
    if (!states_.drawn().empty()) log::debug("the window drew in: " + states_.drawn().names());
    // The passes and caches hold GL names; they go while the context is still current.
    ui_.reset();
    scene_.reset();
    text_.reset();
    sprites_.reset();
    cache_.reset();
    destroy_programs(programs_);
    glDeleteFramebuffers(1, &draw_);
    glDeleteRenderbuffers(1, &draw_color_);
    glDeleteRenderbuffers(1, &draw_depth_);
    glDeleteFramebuffers(1, &shown_);
    glDeleteRenderbuffers(1, &shown_color_);
    glDeleteTextures(1, &draw_texture_);
    glDeleteVertexArrays(1, &empty_vao_);
}

bool Renderer::init(int samples, bool smooth, bool software, std::string* error) {
    if (!build_programs(programs_)) {
        if (error) *error = "the window's shaders do not build (see the log)";
        return false;
    }
    cache_ = std::make_unique<GpuCache>();
    sprites_ = std::make_unique<SpriteBatch>(programs_.sprite, states_);
    text_ = std::make_unique<TextAtlas>();
    text_->open_game_font();
    scene_ = std::make_unique<ScenePass>(programs_, states_, *cache_, *sprites_, *text_);
    ui_ = std::make_unique<UiPass>(states_, *cache_, *sprites_, *text_);
    ui_->set_cut_shadows(software);
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
    smooth_ = smooth && samples_ == 1;
    scene_->set_opaque_alpha(smooth_ ? 0.0f : 1.0f);
    glGenFramebuffers(1, &draw_);
    glGenRenderbuffers(1, &draw_depth_);
    if (smooth_) {
        glGenTextures(1, &draw_texture_);
        glGenVertexArrays(1, &empty_vao_);
    } else {
        glGenRenderbuffers(1, &draw_color_);
    }
    if (samples_ > 1 || smooth_) {
        glGenFramebuffers(1, &shown_);
        glGenRenderbuffers(1, &shown_color_);
    }
    // The window's size is the first viewport of a new context.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    warm_up(std::max(1, static_cast<int>(viewport[2])), std::max(1, static_cast<int>(viewport[3])));
    return true;
}

// A GL driver builds machine code for each program in each state it is drawn with (depth,
// blending, target and texture formats) when it is first drawn so: on a software renderer tens of
// milliseconds a time, a visible stall when the shop or a result screen first shows, and many
// phones' drivers do the same. Here every pair of kWarmUpVariants is drawn once, into one pixel,
// while the game is still loading; a frame that draws a pair it lacks says so in the log.
void Renderer::warm_up(int width, int height) {
    warming_ = true;
    resize_target(width, height);
    auto odd = std::make_shared<Picture>("warm-up", 3, 3); // a size that is not a power of two
    const GLuint textures[] = {cache_->white(), cache_->texture(odd), text_->ready() ? text_->texture() : 0};
    const GpuMesh& box = cache_->mesh(*Mesh::primitive(PrimitiveShape::box));
    glBindFramebuffer(GL_FRAMEBUFFER, draw_);
    glViewport(0, 0, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    const Mat4 identity{1.0f};
    const glm::mat3 normal{1.0f};
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto mesh = [&](const MeshProgram& p, DrawProgram which) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(p.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform1i(p.texture, 0);
        for (GLuint t : {textures[0], textures[1]}) {
            glBindTexture(GL_TEXTURE_2D, t);
            glBindVertexArray(box.vao);
            glDrawElements(GL_TRIANGLES, box.index_count, GL_UNSIGNED_INT, nullptr);
            states_.note(which);
        }
        glBindVertexArray(0);
    };
    auto sprites = [&] {
        sprites_->begin(identity);
        for (GLuint t : textures) {
            if (!t) continue;
            sprites_->rect(t, SpriteKind::textured, colors::white, Vec2{-1.0f}, Vec2{1.0f});
            sprites_->rounded_rect(t, colors::white, Vec2{-1.0f}, Vec2{1.0f}, 0.5f);
            sprites_->end();
            sprites_->begin(identity);
        }
        sprites_->end();
    };
    // The edge-smoothing pass is drawn below, the way a frame reaches the window.
    for (const DrawVariant& v : kWarmUpVariants) {
        if (v.program == DrawProgram::smooth) continue;
        states_.apply(v.state);
        switch (v.program) {
        case DrawProgram::mesh:
            mesh(programs_.mesh, v.program);
            break;
        case DrawProgram::textured_mesh:
            mesh(programs_.textured_mesh, v.program);
            break;
        case DrawProgram::sky:
            glUseProgram(programs_.sky.id);
            glBindVertexArray(box.vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            states_.note(v.program);
            glBindVertexArray(0);
            break;
        case DrawProgram::sprite:
            sprites();
            break;
        case DrawProgram::smooth:
        case DrawProgram::count:
            break;
        }
    }
    states_.apply(DrawState::overlay);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shown_);
        glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The way a frame reaches the window, a pixel of it (the program and states are those of a
    // whole frame), then the window is cleared again.
    const bool smooth_warmed =
        std::any_of(std::begin(kWarmUpVariants), std::end(kWarmUpVariants),
                    [](const DrawVariant& v) { return v.program == DrawProgram::smooth; });
    if (smooth_ && smooth_warmed) {
        smooth_edges(0, 1, 1);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shown_target());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    warmed_ = states_.drawn();
    states_.forget_drawn();
    warming_ = false;
}

void Renderer::resize_target(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    const GLsizei n = samples_ > 1 ? samples_ : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, draw_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_);
    if (smooth_) {
        glBindTexture(GL_TEXTURE_2D, draw_texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, draw_texture_, 0);
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, draw_color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, draw_color_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, draw_depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("the window's frame target is incomplete");
    // The smoothing pass fills the plain image only for a screenshot: made at the first one.
    if (samples_ > 1 || shown_made_) make_shown();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    has_frame_ = false;
}

void Renderer::make_shown() {
    glBindRenderbuffer(GL_RENDERBUFFER, shown_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, shown_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, shown_color_);
    shown_made_ = true;
}

GLuint Renderer::shown_target() const {
    return samples_ > 1 || smooth_ ? shown_ : draw_;
}

void Renderer::smooth_edges(GLuint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    states_.apply(DrawState::copy);
    glUseProgram(programs_.smooth.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, draw_texture_);
    glUniform1i(programs_.smooth.frame, 0);
    glUniform2f(programs_.smooth.texel, 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(height_));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    states_.note(DrawProgram::smooth);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    report_cold_variants();
}

void Renderer::draw(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    resize_target(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_);
    glViewport(0, 0, width, height);
    const Sky* sky = world.subsystem<Sky>();
    const Color clear = sky ? sky->gradient().horizon : SkyGradient{}.horizon;
    glClearColor(clear.r, clear.g, clear.b, scene_->opaque_alpha());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene_->draw(world, width, height);
    ui_->draw(world, width, height);
    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shown_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cache_->collect();
    has_frame_ = true;
    report_cold_variants();
}

void Renderer::report_cold_variants() {
    if (warming_) return;
    const DrawVariants cold = states_.drawn().without(warmed_).without(reported_);
    if (cold.empty()) return;
    log::warning("the window drew in a state its warm-up left out: " + cold.names());
    reported_ = states_.drawn().without(warmed_);
}

void Renderer::present(int window_width, int window_height) {
    const bool covers = has_frame_ && window_width == width_ && window_height == height_;
    if (has_frame_ && smooth_) {
        // Straight into the window: the pass covers every pixel, and a software renderer pays for
        // each full-screen copy it is spared.
        smooth_edges(0, window_width, window_height);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown_target());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, window_width, window_height);
    if (!covers) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (has_frame_)
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::read_frame(Picture& out) {
    if (!has_frame_) return false;
    // The window shows the smoothed frame without keeping it; a screenshot makes it again.
    if (smooth_) {
        if (!shown_made_) make_shown();
        smooth_edges(shown_, width_, height_);
    }
    out = Picture("frame", width_, height_);
    std::vector<std::uint8_t> bottom_up(out.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown_target());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottom_up.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * row),
                    row, out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    // Blending leaves coverage in alpha; a screenshot is what the window shows, opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

} // namespace engine::desktop
