// Text through SDL2_ttf: glyphs rendered once into a shared atlas texture, and line layout in a box.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::desktop {

// One glyph placed by layout(), in the caller's units, y up.
struct GlyphQuad {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 uv_min{0.0f}, uv_max{0.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    // Where a caret after the last character goes: its foot and its height.
    Vec2 caret{0.0f};
    float caret_height = 0.0f;
};

// The font is opened at a few pixel sizes and a text takes the nearest one at or above the size
// it is drawn at, so a glyph is rasterised once per size and every text after that is quads.
// The atlas starts over when it fills up (one frame may then show missing letters): at twice
// its height while it may still grow, after that at the same size.
class TextAtlas {
public:
    TextAtlas() = default;
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // False (and a log line) when the font cannot be opened; texts are then not drawn.
    bool open(const std::string& font_path);
    bool ready() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }

    // `line_height` in the units of `box`. Long lines wrap at spaces to the box's width.
    // Rich-text tags (<b>, <i>, <color=...>, <size=...>) are left out of what is drawn.
    TextLayout layout(std::string_view text, float line_height, const UiRect& box, TextAlignment alignment);

private:
    struct Glyph {
        Vec2 uv_min{0.0f}, uv_max{0.0f};
        float width = 0.0f, height = 0.0f; // pixels of the cell at the font's size
        float advance = 0.0f;
    };
    static constexpr std::array<int, 4> kSizes{20, 40, 80, 160};
    // A whole game's texts take under two hundred rows of the atlas (182 in long random plays):
    // it starts a quarter as tall as it may grow, which leaves it ample room and keeps three
    // megabytes out of memory (a software renderer clears the whole of it).
    static constexpr int kAtlasWidth = 2048;
    static constexpr int kAtlasMaxHeight = 2048;

    int pick_size(float pixels) const;
    const Glyph& glyph(int size_index, char32_t code);
    void reset_atlas();

    std::array<TTF_Font*, kSizes.size()> fonts_{};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    GLuint texture_ = 0;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
    int atlas_height_ = kAtlasMaxHeight / 4;
};

// UTF-8 to code points, with a malformed byte read as U+FFFD.
std::u32string decode_utf8(std::string_view text);
// Drops the rich-text tags the game's texts may carry.
std::string strip_rich_text(std::string_view text);

} // namespace engine::desktop
