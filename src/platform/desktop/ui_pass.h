// The screen overlay: screen canvases from the UI draw list, the focused field's caret, and adverts.
#pragma once

#include "platform/desktop/gpu_cache.h"
#include "platform/desktop/render_states.h"
#include "platform/desktop/sprite_batch.h"
#include "platform/desktop/text_atlas.h"
#include "platform/ui/ui_rect.h"

namespace engine {
class World;
struct UiDrawItem;
} // namespace engine

namespace engine::desktop {

// Where the advert overlay's close button sits on a screen of that size (pixels, origin
// bottom-left); the input mapping asks so a click there closes the advert.
UiRect advert_close_button(int width, int height);

// Drawn after the 3D view in pixels with the origin at the bottom-left, which is how the UI
// model and GL's window coordinates both count, so nothing is flipped here.
class UiPass {
public:
    UiPass(RenderStates& states, GpuCache& cache, SpriteBatch& sprites, TextAtlas& text)
        : states_(states), cache_(cache), sprites_(sprites), text_(text) {}

    void draw(World& world, int width, int height);
    int draw_calls() const { return draw_calls_; }
    // Leaves out the part of a panel's shadow the panel covers (for a software renderer).
    void set_cut_shadows(bool on) { cut_shadows_ = on; }

private:
    void draw_canvases(World& world);
    void draw_image(const UiDrawItem& item);
    void draw_banners(int width, int height);
    void draw_advert(int width, int height);
    void label(const std::string& text, float pixels, const UiRect& box, TextAlignment alignment,
               Color color);

    RenderStates& states_;
    GpuCache& cache_;
    SpriteBatch& sprites_;
    TextAtlas& text_;
    int draw_calls_ = 0;
    bool cut_shadows_ = false;
};

} // namespace engine::desktop
