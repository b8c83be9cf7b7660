// TextAtlas: glyph rasterising with SDL2_ttf, shelf packing into one texture, wrapping and alignment.
//
// Sections: text (UTF-8, rich-text tags); fonts and rasterising; the atlas (sizes, packing,
// uploads); glyphs prepared ahead (on the build's thread); layout (wrapping, alignment).
#include "platform/desktop/text_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include "platform/core/log.h"

namespace engine::desktop {

// ---- text ----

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

// ---- fonts and rasterising ----

namespace {

// A bold rounded face first; DejaVu where it is not installed.
constexpr const char* kFonts[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Every font shares the one font library, whose faces open and close one at a time; once open,
// different fonts rasterise on different threads at once.
std::mutex& font_lock() {
    static std::mutex lock;
    return lock;
}

TTF_Font* open_font(const std::string& path, int size, std::string* why) {
    const std::lock_guard lock(font_lock());
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (why) *why = TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        if (why) *why = "cannot open " + path + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

void close_font(TTF_Font* font) {
    if (!font) return;
    const std::lock_guard lock(font_lock());
    TTF_CloseFont(font);
}

TextAtlas::Raster rasterise(TTF_Font* font, std::uint64_t key) {
    const auto code = static_cast<Uint32>(key & 0xFFFFFFFFu);
    TextAtlas::Raster out;
    out.key = key;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) == 0)
        out.advance = static_cast<float>(advance);
    SDL_Surface* rendered =
        code == U' ' ? nullptr : TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba) return out;
    const int w = rgba->w, h = rgba->h, ring_w = w + 2;
    out.width = w;
    out.height = h;
    out.ringed.assign(static_cast<std::size_t>(ring_w) * static_cast<std::size_t>(h + 2), 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w; ++x)
            out.ringed[static_cast<std::size_t>((y + 1) * ring_w + x + 1)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// What prepare_glyphs() made, until an atlas on the same font takes it.
struct Prepared {
    std::mutex lock;
    std::string font_path;
    std::vector<TextAtlas::Raster> glyphs;
};

Prepared& prepared() {
    static Prepared p;
    return p;
}

// The path of the installed face fontconfig thinks best for `code`, or "" when none has it. A page
// sees no installed faces: there the letter stays as the game's own face draws it.
#if defined(__EMSCRIPTEN__)
std::string system_face_for(char32_t) {
    return {};
}
#else
std::string system_face_for(char32_t code) {
    static std::mutex lock;
    const std::lock_guard held(lock);
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(code));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    // The best match may still lack the letter (fontconfig always answers): only a face that has
    // it will do.
    if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, static_cast<FcChar32>(code)) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return path;
}
#endif

} // namespace

// ---- the atlas ----

TTF_Font* TextAtlas::fallback_font(int size_index, char32_t code) {
    auto known = fallback_paths_.find(code);
    if (known == fallback_paths_.end()) {
        known = fallback_paths_.emplace(code, system_face_for(code)).first;
        if (!known->second.empty() && !fallback_fonts_.contains(known->second)) {
            fallback_fonts_[known->second] = {};
            log::debug("text: letters the game's face lacks come from " + known->second);
        }
    }
    if (known->second.empty()) return nullptr;
    TTF_Font*& font = fallback_fonts_[known->second][static_cast<std::size_t>(size_index)];
    if (!font) font = open_font(known->second, kSizes[static_cast<std::size_t>(size_index)], nullptr);
    return font;
}

TextAtlas::~TextAtlas() {
    for (TTF_Font*& f : fonts_)
        close_font(f);
    for (auto& [path, sizes] : fallback_fonts_)
        for (TTF_Font*& f : sizes)
            close_font(f);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool TextAtlas::open(const std::string& font_path) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        std::string why;
        fonts_[i] = open_font(font_path, kSizes[i], &why);
        if (!fonts_[i]) {
            log::warning("text is not drawn: " + why);
            for (TTF_Font*& f : fonts_) {
                close_font(f);
                f = nullptr;
            }
            return false;
        }
    }
    font_path_ = font_path;
    glGenTextures(1, &texture_);
    reset_atlas();
    return true;
}

bool TextAtlas::open_game_font() {
    // Without any font the game still plays, only its texts are missing.
    for (const char* font : kFonts)
        if (std::filesystem::exists(font) && open(font)) return true;
    return open(kFonts[std::size(kFonts) - 1]); // says in the log what is missing
}

void TextAtlas::reset_atlas() {
    glyphs_.clear();
    pending_.clear();
    // Every glyph's ring is inside the atlas: one at its edge would be filtered against its own
    // edge texels instead, and so look a little different by where it happened to land.
    shelf_x_ = shelf_y_ = 1;
    shelf_height_ = 0;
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

int TextAtlas::pick_size(float pixels) {
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (static_cast<float>(kSizes[i]) >= pixels * 0.9f) return static_cast<int>(i);
    return static_cast<int>(kSizes.size()) - 1;
}

const TextAtlas::Glyph& TextAtlas::glyph(int size_index, char32_t code) {
    const std::uint64_t key = (static_cast<std::uint64_t>(size_index) << 32) | code;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    ++counts_.rasterised;
    TTF_Font* font = fonts_[static_cast<std::size_t>(size_index)];
    if (code > 0x7F && code != U'\uFFFD' && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(code)))
        if (TTF_Font* other = fallback_font(size_index, code)) font = other;
    return place(rasterise(font, key));
}

const TextAtlas::Glyph& TextAtlas::place(Raster raster) {
    Glyph g;
    g.advance = raster.advance;
    if (raster.ringed.empty()) return glyphs_.emplace(raster.key, g).first->second;
    const int w = raster.width, h = raster.height;
    if (shelf_x_ + w + 1 > kAtlasWidth) {
        shelf_x_ = 1;
        shelf_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    if (shelf_y_ + h + 1 > atlas_height_) {
        // Full: it starts over, twice as tall while it may still grow.
        atlas_height_ = std::min(atlas_height_ * 2, kAtlasMaxHeight);
        reset_atlas();
        return place(std::move(raster));
    }
    // Row 0 of the raster is its top; the atlas keeps the glyph upright by swapping v.
    const float inv_w = 1.0f / static_cast<float>(kAtlasWidth),
                inv_h = 1.0f / static_cast<float>(atlas_height_);
    g.uv_min = {static_cast<float>(shelf_x_) * inv_w, static_cast<float>(shelf_y_ + h) * inv_h};
    g.uv_max = {static_cast<float>(shelf_x_ + w) * inv_w, static_cast<float>(shelf_y_) * inv_h};
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    const std::uint64_t key = raster.key;
    pending_.push_back({shelf_x_, shelf_y_, std::move(raster)});
    shelf_x_ += w + 1;
    shelf_height_ = std::max(shelf_height_, h);
    return glyphs_.emplace(key, g).first->second;
}

void TextAtlas::upload_pending() {
    // The glyphs of one shelf sit side by side: one band from the first one's ring to the last
    // one's, holding only their cells and the gaps round them (the empty rings), goes up at once.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t first = 0; first < pending_.size();) {
        std::size_t end = first;
        int bottom = 0;
        for (; end < pending_.size() && pending_[end].y == pending_[first].y; ++end)
            bottom = std::max(bottom, pending_[end].y + pending_[end].raster.height + 1);
        const Pending& last = pending_[end - 1];
        const int left = pending_[first].x - 1, top = pending_[first].y - 1;
        const int band_w = last.x + last.raster.width + 1 - left, band_h = bottom - top;
        std::vector<std::uint8_t> band(static_cast<std::size_t>(band_w) * static_cast<std::size_t>(band_h),
                                       0);
        for (std::size_t i = first; i < end; ++i) {
            const Pending& p = pending_[i];
            const int ring_w = p.raster.width + 2, ring_h = p.raster.height + 2;
            for (int y = 0; y < ring_h; ++y)
                std::copy_n(p.raster.ringed.begin() + static_cast<std::ptrdiff_t>(y) * ring_w, ring_w,
                            band.begin() + static_cast<std::ptrdiff_t>(p.y - 1 + y - top) * band_w +
                                (p.x - 1 - left));
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, band_w, band_h, GL_RED, GL_UNSIGNED_BYTE, band.data());
        ++counts_.uploads;
        first = end;
    }
    pending_.clear();
}

// ---- glyphs prepared ahead ----

bool TextAtlas::take_prepared() {
    Prepared& p = prepared();
    std::vector<Raster> glyphs;
    {
        const std::lock_guard lock(p.lock);
        if (p.font_path != font_path_) return false;
        glyphs = std::move(p.glyphs);
        p.glyphs.clear();
        p.font_path.clear();
    }
    took_prepared_ = true;
    for (Raster& r : glyphs)
        if (!glyphs_.contains(r.key)) place(std::move(r));
    return true;
}

void TextAtlas::take_prepared_glyphs() {
    if (!ready() || took_prepared_ || !take_prepared()) return;
    upload_pending();
}

void prepare_glyphs(const std::vector<std::pair<std::string, float>>& shown,
                    const std::vector<std::pair<std::string, float>>& others,
                    const std::vector<LaterText>& later) {
    // The sizes the screen shows letters at now: the others are taken at those only (a screen of
    // large titles shown later costs far more to rasterise than it would save now).
    std::array<bool, TextAtlas::kSizes.size()> used{};
    for (const auto& [text, pixels] : shown)
        if (!text.empty()) used[static_cast<std::size_t>(TextAtlas::pick_size(pixels))] = true;
    std::vector<std::pair<std::string_view, int>> texts;
    for (const auto& [text, pixels] : shown)
        texts.emplace_back(text, TextAtlas::pick_size(pixels));
    // What the game writes as it goes, as it asked. Not every printable letter: that cost 2 MiB
    // more resident in a match (measured), for letters a first frame never draws; a typed name's
    // new letters are rasterised as they are typed.
    bool smallest = true;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        for (const LaterText& t : later)
            if (smallest || !t.smallest_only) texts.emplace_back(t.letters, static_cast<int>(i));
        smallest = false;
    }
    for (const auto& [text, pixels] : others) {
        const int size = TextAtlas::pick_size(pixels);
        if (used[static_cast<std::size_t>(size)]) texts.emplace_back(text, size);
        // A text that grows in (a button showing) is drawn a size below its own first.
        if (size > 0 && used[static_cast<std::size_t>(size - 1)]) texts.emplace_back(text, size - 1);
    }
    if (texts.empty()) return;
    // The font the window's atlas opens: the first of the game's that opens (here at the sizes
    // wanted; an atlas that took another takes none of this).
    std::array<TTF_Font*, TextAtlas::kSizes.size()> fonts{};
    std::string font_path;
    for (const char* path : kFonts) {
        if (!std::filesystem::exists(path)) continue;
        bool all = true;
        for (std::size_t i = 0; i < fonts.size() && all; ++i)
            if (used[i]) all = (fonts[i] = open_font(path, TextAtlas::kSizes[i], nullptr)) != nullptr;
        if (all) {
            font_path = path;
            break;
        }
        for (TTF_Font*& f : fonts) {
            close_font(f);
            f = nullptr;
        }
    }
    if (font_path.empty()) return;
    std::vector<TextAtlas::Raster> glyphs;
    std::unordered_set<std::uint64_t> seen;
    for (const auto& [text, size_index] : texts) {
        for (char32_t code : decode_utf8(strip_rich_text(text))) {
            const std::uint64_t key = (static_cast<std::uint64_t>(size_index) << 32) | code;
            if (code == U'\n' || !seen.insert(key).second) continue;
            TTF_Font* font = fonts[static_cast<std::size_t>(size_index)];
            // A letter the face lacks is left to the atlas, which looks for a system face that has it.
            if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(code))) continue;
            glyphs.push_back(rasterise(font, key));
        }
    }
    for (TTF_Font* f : fonts)
        close_font(f);
    Prepared& p = prepared();
    const std::lock_guard lock(p.lock);
    p.font_path = font_path;
    p.glyphs = std::move(glyphs);
}

// ---- layout ----

TextLayout TextAtlas::layout(std::string_view text, float line_height, const UiRect& box,
                             TextAlignment alignment) {
    TextLayout out;
    if (!ready() || line_height <= 0.0f) return out;
    if (!took_prepared_) {
        take_prepared();
        took_prepared_ = true; // what is made later is for another atlas
    }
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
    if (!pending_.empty()) upload_pending();
    return out;
}

} // namespace engine::desktop
