// UiPass: images and texts of the screen canvases in draw order, the caret, banners and the test advert.
#include "platform/desktop/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/desktop/gl_space.h"
#include "platform/desktop/software_gl.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine::desktop {

namespace {

// Ad networks size their views in density-independent pixels; a phone is about 360 of them wide.
// A screen wider than a phone held upright (a full-screen desktop) is measured by its height, as
// its text and controls are: a banner a 1366-pixel width across would hide the menu's controls.
float dp(int width, int height) {
    return std::min(static_cast<float>(width), static_cast<float>(height) * 9.0f / 16.0f) / 360.0f;
}

} // namespace

UiRect advert_close_button(int width, int height) {
    const float side = 44.0f * dp(width, height);
    const float margin = 12.0f * dp(width, height);
    return {{static_cast<float>(width) - side - margin, static_cast<float>(height) - side - margin},
            {side, side}};
}

void UiPass::draw(World& world, int width, int height) {
    draw_calls_ = 0;
    states_.apply(DrawState::overlay);
    sprites_.begin(pixel_projection(width, height));
    draw_canvases(world);
    draw_banners(width, height);
    draw_advert(width, height);
    sprites_.end();
    draw_calls_ += sprites_.draw_calls();
}

void UiPass::label(const std::string& text, float pixels, const UiRect& box, TextAlignment alignment,
                   Color color) {
    if (!text_.ready()) return;
    for (const GlyphQuad& g : text_.layout(text, pixels, box, alignment).glyphs)
        sprites_.rect(text_.texture(), SpriteKind::glyph, color, g.min, g.max, g.uv_min, g.uv_max);
}

void UiPass::draw_canvases(World& world) {
    const UiSystem* ui = world.subsystem<UiSystem>();
    const InputField* field = ui ? ui->focused() : nullptr;
    const Text* field_text = field ? field->text_component.get() : nullptr;
    // Half a second on, half off, in real time so a paused game still shows where typing goes.
    const bool caret_on = std::fmod(world.time().unscaled_time, 1.0) < 0.5;

    for (const UiDrawItem& item : build_draw_list(world)) {
        if (!item.canvas || item.canvas->mode != CanvasMode::screen) continue;
        if (item.kind == UiDrawItem::Kind::image) {
            draw_image(item);
            continue;
        }
        if (!text_.ready()) continue;
        const TextLayout layout = text_.layout(item.text, item.font_pixels, item.rect, item.alignment);
        for (const GlyphQuad& g : layout.glyphs)
            sprites_.rect(text_.texture(), SpriteKind::glyph, item.color, g.min, g.max, g.uv_min, g.uv_max);
        if (!field_text || item.object != &field_text->object()) continue;
        if (field->all_selected() && !layout.glyphs.empty()) {
            // The selected text sits on a highlight: the next key replaces all of it.
            Vec2 lo = layout.glyphs.front().min, hi = layout.glyphs.front().max;
            for (const GlyphQuad& g : layout.glyphs) {
                lo = glm::min(lo, g.min);
                hi = glm::max(hi, g.max);
            }
            const float pad = item.font_pixels * 0.12f;
            sprites_.rounded_rect(cache_.white(), {0.25f, 0.55f, 1.0f, 0.35f}, lo - Vec2{pad}, hi + Vec2{pad},
                                  pad);
            continue;
        }
        if (!caret_on) continue;
        const float w = std::max(1.0f, item.font_pixels * 0.08f);
        const Vec2 foot = layout.caret + Vec2{w * 0.5f, layout.caret_height * 0.1f};
        sprites_.rect(cache_.white(), SpriteKind::textured, {item.color.r, item.color.g, item.color.b, 1.0f},
                      foot, foot + Vec2{w, layout.caret_height * 0.85f});
    }
}

void UiPass::draw_image(const UiDrawItem& item) {
    // What the sprite shader would throw away whole (a clear panel that only holds others) is not
    // rasterised at all.
    constexpr float kUnseen = 0.002f;
    const GLuint texture = cache_.texture(item.picture);
    // A panel of one colour over its own shadow covers most of it. On a software renderer, where
    // it is opaque, the shadow under it is left out; where it lets the shadow show through, the
    // two are drawn there as one layer of the colour they leave together (software_gl.h).
    const bool plain = texture == cache_.white() && item.color.a > kUnseen;
    const float corner = item.corner_pixels;
    SpriteArea shaded_once{};
    if (item.shadow && item.shadow_alpha > kUnseen) {
        const UiRect shadow{item.rect.min + item.shadow_offset, item.rect.size};
        const float softness = std::max(1.0f, item.shadow_softness);
        if (cut_shadows_)
            shaded_once = shadow_under_panel(item.rect, shadow, corner, softness, item.color.a, plain);
        sprites_.rounded_rect(cache_.white(), {0.0f, 0.0f, 0.0f, item.shadow_alpha}, shadow.min, shadow.max(),
                              corner, softness, shaded_once);
    }
    if (item.color.a <= kUnseen) return;
    if (shaded_once.empty() || item.color.a >= 1.0f) {
        if (corner > 0.0f)
            sprites_.rounded_rect(texture, item.color, item.rect.min, item.rect.max(), corner);
        else
            sprites_.rect(texture, SpriteKind::textured, item.color, item.rect.min, item.rect.max());
        return;
    }
    // The panel (alpha p) over its shadow (alpha s) over what is there leaves p of the panel's
    // colour and (1 - s)(1 - p) of what was there: one layer of alpha 1 - (1 - s)(1 - p).
    const float p = item.color.a, a = 1.0f - (1.0f - item.shadow_alpha) * (1.0f - p);
    const Color together{item.color.r * p / a, item.color.g * p / a, item.color.b * p / a, a};
    sprites_.rounded_rect(texture, item.color, item.rect.min, item.rect.max(), corner, 0.0f, shaded_once);
    sprites_.rect(texture, SpriteKind::textured, together, shaded_once.min, shaded_once.max);
}

void UiPass::draw_banners(int width, int height) {
    auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
    if (!network) return;
    const float unit = sdk::banner_unit(width, height);
    for (const sdk::BannerState& b : network->banners()) {
        if (!b.loaded || !b.visible) continue;
        const UiRect box = sdk::banner_screen_box(b.size, b.position, width, height);
        sprites_.rect(cache_.white(), SpriteKind::textured, {0.93f, 0.93f, 0.93f, 1.0f}, box.min, box.max());
        sprites_.rect(cache_.white(), SpriteKind::textured, {0.2f, 0.45f, 0.9f, 1.0f}, box.min,
                      {box.max().x, box.min.y + 2.0f * unit});
        label("test banner", box.size.y * 0.4f, box, TextAlignment::middle_center, {0.2f, 0.2f, 0.2f, 1.0f});
    }
}

void UiPass::draw_advert(int width, int height) {
    auto network = std::dynamic_pointer_cast<sdk::TestAdNetwork>(sdk::ad_network());
    if (!network) return;
    const std::optional<sdk::TestAdvert> ad = network->showing();
    if (!ad) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = dp(width, height);
    sprites_.rect(cache_.white(), SpriteKind::textured, {0.08f, 0.09f, 0.12f, 1.0f}, {0.0f, 0.0f}, {w, h});
    const UiRect card{{w * 0.1f, h * 0.35f}, {w * 0.8f, h * 0.3f}};
    sprites_.rect(cache_.white(), SpriteKind::textured, {0.96f, 0.77f, 0.19f, 1.0f}, card.min, card.max());
    label(sdk::TestAdvert::kTitle, 34.0f * unit,
          {{card.min.x, card.center().y}, {card.size.x, card.size.y * 0.5f}}, TextAlignment::middle_center,
          {0.1f, 0.1f, 0.1f, 1.0f});
    label(std::string(sdk::to_string(ad->format)) + "  " + ad->unit_id, 14.0f * unit,
          {card.min, {card.size.x, card.size.y * 0.5f}}, TextAlignment::middle_center,
          {0.2f, 0.2f, 0.2f, 1.0f});
    if (ad->format == sdk::AdFormat::rewarded && ad->reward_earned)
        label("reward earned", 16.0f * unit, {{0.0f, h * 0.25f}, {w, h * 0.08f}},
              TextAlignment::middle_center, {0.5f, 0.9f, 0.5f, 1.0f});

    const UiRect close = advert_close_button(width, height);
    if (!ad->can_close()) {
        const int seconds = static_cast<int>(std::ceil(ad->countdown));
        label(std::to_string(seconds), close.size.y * 0.6f, close, TextAlignment::middle_center,
              colors::white);
        return;
    }
    sprites_.rect(cache_.white(), SpriteKind::soft_disc, {1.0f, 1.0f, 1.0f, 0.9f}, close.min, close.max());
    label("X", close.size.y * 0.55f, close, TextAlignment::middle_center, {0.1f, 0.1f, 0.1f, 1.0f});
}

} // namespace engine::desktop
