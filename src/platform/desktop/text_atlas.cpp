// TextAtlas: glyph rasterising with SDL2_ttf, shelf packing into one texture, wrapping and alignment.
#include "platform/desktop/text_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine::desktop {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t code = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (c & 0x3F);
        }
        out.push_back(ok ? code : U'\uFFFD');
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

std::string strip_rich_text(std::string_view text) {
    static constexpr std::string_view kTags[] = {"b", "i", "color", "size"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t close = text.find('>', i);
        if (close == std::string_view::npos) {
            out.push_back(text[i]);
            continue;
        }
        std::string_view inner = text.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
        const std::string_view name = inner.substr(0, inner.find('='));
        const bool known = std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
        if (!known) {
            out.push_back(text[i]);
            continue;
        }
        i = close;
    }
    return out;
}

TextAtlas::~TextAtlas() {
    for (TTF_Font*& f : fonts_)
        if (f) TTF_CloseFont(f);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool TextAtlas::open(const std::string& font_path) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::warning(std::string("text is not drawn: ") + TTF_GetError());
        return false;
    }
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        fonts_[i] = TTF_OpenFont(font_path.c_str(), kSizes[i]);
        if (!fonts_[i]) {
            log::warning("text is not drawn: cannot open " + font_path + ": " + TTF_GetError());
            return false;
        }
        TTF_SetFontHinting(fonts_[i], TTF_HINTING_LIGHT);
    }
    glGenTextures(1, &texture_);
    reset_atlas();
    return true;
}

void TextAtlas::reset_atlas() {
    glyphs_.clear();
    shelf_x_ = shelf_y_ = shelf_height_ = 0;
    // Left uncleared: a glyph comes with the empty ring round it that its edges are filtered
    // with, and nothing else of the atlas is ever read, so the driver need not touch (or the
    // process keep) the pages no glyph has reached yet.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, atlas_height_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

int TextAtlas::pick_size(float pixels) const {
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (static_cast<float>(kSizes[i]) >= pixels * 0.9f) return static_cast<int>(i);
    return static_cast<int>(kSizes.size()) - 1;
}

const TextAtlas::Glyph& TextAtlas::glyph(int size_index, char32_t code) {
    const std::uint64_t key = (static_cast<std::uint64_t>(size_index) << 32) | code;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    TTF_Font* font = fonts_[static_cast<std::size_t>(size_index)];
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(code), &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = code == U' ' ? nullptr
                                         : TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(code),
                                                                     SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba) return glyphs_.emplace(key, g).first->second;

    const int w = rgba->w, h = rgba->h;
    if (shelf_x_ + w + 1 > kAtlasWidth) {
        shelf_x_ = 0;
        shelf_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    if (shelf_y_ + h + 1 > atlas_height_) {
        SDL_FreeSurface(rgba);
        // Full: it starts over, twice as tall while it may still grow.
        atlas_height_ = std::min(atlas_height_ * 2, kAtlasMaxHeight);
        reset_atlas();
        return glyph(size_index, code);
    }
    // Row 0 of the surface is its top; the atlas keeps the glyph upright by swapping v below.
    // The glyph goes in with a ring of empty texels round it (inside the gaps the shelves leave,
    // or off the atlas's edge), which is all a filtered read at its edges reaches.
    const int ring_w = w + 2, ring_h = h + 2;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(ring_w) * static_cast<std::size_t>(ring_h),
                                       0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w; ++x)
            coverage[static_cast<std::size_t>((y + 1) * ring_w + x + 1)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    const int skip_x = shelf_x_ == 0 ? 1 : 0, skip_y = shelf_y_ == 0 ? 1 : 0;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, ring_w);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x_ - 1 + skip_x, shelf_y_ - 1 + skip_y, ring_w - skip_x,
                    ring_h - skip_y, GL_RED, GL_UNSIGNED_BYTE,
                    coverage.data() + static_cast<std::size_t>(skip_y * ring_w + skip_x));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const float inv_w = 1.0f / static_cast<float>(kAtlasWidth),
                inv_h = 1.0f / static_cast<float>(atlas_height_);
    g.uv_min = {static_cast<float>(shelf_x_) * inv_w, static_cast<float>(shelf_y_ + h) * inv_h};
    g.uv_max = {static_cast<float>(shelf_x_ + w) * inv_w, static_cast<float>(shelf_y_) * inv_h};
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    shelf_x_ += w + 1;
    shelf_height_ = std::max(shelf_height_, h);
    return glyphs_.emplace(key, g).first->second;
}

TextLayout TextAtlas::layout(std::string_view text, float line_height, const UiRect& box,
                             TextAlignment alignment) {
    TextLayout out;
    if (!ready() || line_height <= 0.0f) return out;
    const int size_index = pick_size(line_height);
    TTF_Font* font = fonts_[static_cast<std::size_t>(size_index)];
    const float scale = line_height / static_cast<float>(std::max(1, TTF_FontHeight(font)));
    const float skip = static_cast<float>(TTF_FontLineSkip(font)) * scale;
    const std::u32string codes = decode_utf8(strip_rich_text(text));

    // Break into lines: at new lines, and at the last space before the box's width runs out.
    std::vector<std::u32string> lines(1);
    std::vector<float> widths(1, 0.0f);
    std::size_t last_space = std::u32string::npos;
    float width_at_space = 0.0f;
    for (char32_t c : codes) {
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            last_space = std::u32string::npos;
            continue;
        }
        const float advance = glyph(size_index, c).advance * scale;
        std::u32string& line = lines.back();
        if (box.size.x > 0.0f && widths.back() + advance > box.size.x && last_space != std::u32string::npos &&
            c != U' ') {
            std::u32string rest = line.substr(last_space + 1);
            const float rest_width = widths.back() - width_at_space - glyph(size_index, U' ').advance * scale;
            line.resize(last_space);
            widths.back() = width_at_space;
            lines.push_back(std::move(rest));
            widths.push_back(rest_width);
            last_space = std::u32string::npos;
        }
        if (c == U' ') {
            last_space = lines.back().size();
            width_at_space = widths.back();
        }
        lines.back().push_back(c);
        widths.back() += advance;
    }

    const int column = static_cast<int>(alignment) % 3; // left, centre, right
    const int row = static_cast<int>(alignment) / 3;    // upper, middle, lower
    const float cell = line_height;
    const float total = cell + skip * static_cast<float>(lines.size() - 1);
    float top = box.max().y;
    if (row == 1) top = box.center().y + total * 0.5f;
    if (row == 2) top = box.min.y + total;

    for (std::size_t l = 0; l < lines.size(); ++l) {
        float pen = box.min.x;
        if (column == 1) pen = box.center().x - widths[l] * 0.5f;
        if (column == 2) pen = box.max().x - widths[l];
        const float line_top = top - skip * static_cast<float>(l);
        for (char32_t c : lines[l]) {
            const Glyph& g = glyph(size_index, c);
            if (g.width > 0.0f)
                out.glyphs.push_back({{pen, line_top - g.height * scale},
                                      {pen + g.width * scale, line_top},
                                      g.uv_min,
                                      g.uv_max});
            pen += g.advance * scale;
        }
        out.caret = {pen, line_top - cell};
        out.caret_height = cell;
    }
    return out;
}

} // namespace engine::desktop
