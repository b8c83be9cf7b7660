// Text through SDL2_ttf: glyphs rendered once into a shared atlas texture, and line layout in a box.
#pragma once

#include "platform/desktop/gl.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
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
// The glyphs a layout adds go into the texture together once it is done (each upload may make a
// software renderer finish what it has queued first), and the glyphs prepared beforehand by
// prepare_glyphs() go in with take_prepared_glyphs() or else the first layout, without being
// rasterised here.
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
    // The game's face: the first of its fonts that opens here (the log says when none does).
    bool open_game_font();
    bool ready() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }

    // `line_height` in the units of `box`. Long lines wrap at spaces to the box's width.
    // Rich-text tags (<b>, <i>, <color=...>, <size=...>) are left out of what is drawn.
    TextLayout layout(std::string_view text, float line_height, const UiRect& box, TextAlignment alignment);

    // What prepare_glyphs() made for this atlas's font, in at once (one upload per shelf): before
    // a frame, so no upload waits for the drawing it queued. Not made yet: the first layout
    // looks again.
    void take_prepared_glyphs();

    // Glyphs this atlas rasterised itself and uploads into its texture, since it opened.
    struct Counts {
        int rasterised = 0;
        int uploads = 0;
    };
    Counts counts() const { return counts_; }

    // A glyph's coverage, rasterised, with the empty ring round it that its edges are filtered with.
    struct Raster {
        std::uint64_t key = 0; // size index and code point
        float advance = 0.0f;
        int width = 0, height = 0;        // the glyph's cell; 0 for one with no ink (a space)
        std::vector<std::uint8_t> ringed; // (width + 2) x (height + 2), row 0 the top
    };

private:
    struct Glyph {
        Vec2 uv_min{0.0f}, uv_max{0.0f};
        float width = 0.0f, height = 0.0f; // pixels of the cell at the font's size
        float advance = 0.0f;
    };
    // A placed glyph waiting for the upload at the end of the layout.
    struct Pending {
        int x = 0, y = 0; // its cell's top left corner in the atlas
        Raster raster;
    };
    static constexpr std::array<int, 4> kSizes{20, 40, 80, 160};
    // A whole game's texts take under two hundred rows of the atlas (182 in long random plays):
    // it starts a quarter as tall as it may grow, which leaves it ample room and keeps three
    // megabytes out of memory (a software renderer clears the whole of it).
    static constexpr int kAtlasWidth = 2048;
    static constexpr int kAtlasMaxHeight = 2048;

    static int pick_size(float pixels);
    const Glyph& glyph(int size_index, char32_t code);
    const Glyph& place(Raster raster);
    void upload_pending();
    bool take_prepared(); // false while nothing is made for this font
    void reset_atlas();

    // The font for a letter the game's face lacks (Chinese, Japanese or Korean typed into the name
    // field, say): the system's best face for it, asked of fontconfig once per letter and opened
    // once per face and size; null when the system has none (the face's own empty box is drawn).
    TTF_Font* fallback_font(int size_index, char32_t code);

    std::array<TTF_Font*, kSizes.size()> fonts_{};
    std::string font_path_;
    std::unordered_map<char32_t, std::string> fallback_paths_; // "" : no face has the letter
    std::unordered_map<std::string, std::array<TTF_Font*, kSizes.size()>> fallback_fonts_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<Pending> pending_;
    GLuint texture_ = 0;
    int shelf_x_ = 1, shelf_y_ = 1, shelf_height_ = 0;
    int atlas_height_ = kAtlasMaxHeight / 4;
    bool took_prepared_ = false;
    Counts counts_;

    friend void prepare_glyphs(const std::vector<std::pair<std::string, float>>& shown,
                               const std::vector<std::pair<std::string, float>>& others,
                               const std::vector<LaterText>& later);
};

// Rasterises, on the calling thread, in the game's font, the letters of the texts `shown` (each
// with its line height in pixels), the `later` letters at those sizes, and the letters of
// `others` where they are at one of those sizes or one above it (a text that grows in is drawn a
// size below its own first), for the next atlas opened on that font, which takes them all in at
// once. For the thread that builds the world while the window opens; any glyph it misses is
// rasterised when first drawn, as always.
void prepare_glyphs(const std::vector<std::pair<std::string, float>>& shown,
                    const std::vector<std::pair<std::string, float>>& others,
                    const std::vector<LaterText>& later = {});

// UTF-8 to code points, with a malformed byte read as U+FFFD.
std::u32string decode_utf8(std::string_view text);
// Drops the rich-text tags the game's texts may carry.
std::string strip_rich_text(std::string_view text);

} // namespace engine::desktop
