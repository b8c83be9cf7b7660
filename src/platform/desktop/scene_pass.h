// The 3D view: lit meshes, sky and characters, soft shadows, trails, particles, 3D texts, world canvases.
#pragma once

#include <vector>

#include "platform/desktop/character_pose.h"
#include "platform/desktop/gl_space.h"
#include "platform/desktop/gpu_cache.h"
#include "platform/desktop/render_states.h"
#include "platform/desktop/shaders.h"
#include "platform/desktop/sprite_batch.h"
#include "platform/desktop/text_atlas.h"

namespace engine {
class World;
}

namespace engine::desktop {

// Order inside a frame: opaque meshes near to far (characters among them), the sky behind them,
// shadows on the ground, see-through meshes far to near, then the sprite effects and world texts,
// which test depth but do not write it.
class ScenePass {
public:
    ScenePass(const Programs& programs, RenderStates& states, GpuCache& cache, SpriteBatch& sprites,
              TextAtlas& text)
        : programs_(programs), states_(states), cache_(cache), sprites_(sprites), text_(text) {}

    // False when the scene has no main camera (the frame is then the sky's horizon colour).
    bool draw(World& world, int width, int height);
    int draw_calls() const { return draw_calls_; }
    // The alpha opaque meshes and the sky leave in the frame. The smoothing pass wants 0 there,
    // so that alpha ends up holding how much of a pixel blended sprites cover; a frame shown as
    // it is keeps 1 (a window with an alpha channel would show through elsewhere).
    void set_opaque_alpha(float alpha) { opaque_alpha_ = alpha; }
    float opaque_alpha() const { return opaque_alpha_; }

private:
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        Mat4 model{1.0f};
        Color color = colors::white;
        GLuint texture = 0;
        float depth = 0.0f; // along the view, for sorting
    };
    struct Shadow {
        Vec3 ground{0.0f};
        float radius = 0.5f;
        float strength = 0.4f;
    };

    void collect(World& world);
    const Mesh* drawn_form(PrimitiveShape shape, const Mat4& model) const;
    void draw_sky(World& world);
    void draw_meshes(const std::vector<MeshDraw>& draws, World& world, bool opaque);
    void draw_shadows();
    void draw_effects(World& world);
    void draw_text3d(World& world);
    void draw_world_canvases(World& world);

    const Programs& programs_;
    RenderStates& states_;
    GpuCache& cache_;
    SpriteBatch& sprites_;
    TextAtlas& text_;
    EyeMatrices eye_;
    float near_clip_ = 0.3f;
    int height_ = 1;
    std::vector<MeshDraw> opaque_, see_through_;
    std::vector<Shadow> shadows_;
    std::vector<BodyPart> parts_;
    int draw_calls_ = 0;
    float opaque_alpha_ = 1.0f;
};

} // namespace engine::desktop
