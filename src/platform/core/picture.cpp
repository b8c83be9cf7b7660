// In-memory RGBA pictures and the few painting operations the game's art needs.
#include "platform/core/picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <utility>

namespace engine {

namespace {
// Rounds half away from zero, as lround does: in double, v + 0.5 is exact for every float in
// [0, 255], so truncating it gives the same byte at a fraction of the cost (pictures are painted
// pixel by pixel while the game loads). A NaN comes out as 0, as it did through lround.
std::uint8_t to_byte(float v) {
    const float c = clamp01(v) * 255.0f;
    // Negated because a NaN fails every comparison, so it returns here and never reaches the cast
    // to int, which is undefined for it.
    if (!(c >= 0.0f)) return 0;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(c) + 0.5));
}
} // namespace

// Negative sizes become 0, so the casts to size_t in Picture's constructor cannot wrap to a huge
// allocation.
PictureSource::PictureSource(std::string n, int w, int h)
    : name(std::move(n)), width(std::max(w, 0)), height(std::max(h, 0)) {}

Picture::Picture(std::string n, int w, int h, Color fill_color)
    : PictureSource(std::move(n), w, h), rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    fill(fill_color);
}

// Held by pointer, so the const methods of PaintedPicture can still change what is kept. The mutex
// guards `kept`; `paint` is set once in make() and called without the lock.
struct PaintedPicture::State {
    Painter paint;
    std::mutex mutex;
    std::vector<std::uint8_t> kept; // the first painting, until let go of
};

PaintedPicture::PaintedPicture(std::string n, int w, int h)
    : PictureSource(std::move(n), w, h), state_(std::make_shared<State>()) {}

std::shared_ptr<const PaintedPicture> PaintedPicture::make(std::string n, int w, int h, Painter paint,
                                                           bool paint_now) {
    std::shared_ptr<PaintedPicture> pic(new PaintedPicture(std::move(n), w, h));
    pic->state_->paint = std::move(paint);
    // Nothing is kept yet, so painting() runs the painter here. No lock is needed, as no other
    // thread has the picture yet.
    if (paint_now) pic->state_->kept = pic->painting().rgba;
    return pic;
}

Picture PaintedPicture::painting() const {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        // An empty vector means nothing is kept, so a picture of zero size gets past this even
        // after paint_now.
        if (!state_->kept.empty()) {
            Picture out;
            out.name = name;
            out.width = width;
            out.height = height;
            out.rgba = state_->kept;
            return out;
        }
    }
    // Painted outside the lock, so a slow painter holds up no other caller, though several threads
    // may run it at once. The result is not stored: without a kept painting, each call paints
    // again.
    Picture out(name, width, height, colors::clear);
    if (state_->paint) state_->paint(out);
    return out;
}

std::size_t PaintedPicture::let_go_of_painting() const {
    std::vector<std::uint8_t> dropped;
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        // The swap leaves `kept` empty, and the bytes are freed only on return, after the lock is
        // released. A second call returns 0.
        dropped.swap(state_->kept);
    }
    return dropped.size();
}

Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return colors::clear;
    // Rows are stored one after another, 4 bytes a pixel: at width 10, pixel (3, 2) starts at byte
    // (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
    return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

// Overwrites all four channels; alpha is stored, not blended with what was there.
void Picture::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
    rgba[i] = to_byte(c.r);
    rgba[i + 1] = to_byte(c.g);
    rgba[i + 2] = to_byte(c.b);
    rgba[i + 3] = to_byte(c.a);
}

void Picture::fill(Color c) {
    fill_rect(0, 0, width, height, c);
}

void Picture::fill_rect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edges are exclusive and computed from the unclipped x and y, so x = -2 with w = 5
    // paints columns 0 to 2.
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint8_t bytes[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    for (int yy = y0; yy < y1; ++yy) {
        std::uint8_t* p = rgba.data() + (static_cast<size_t>(yy) * static_cast<size_t>(width) + x0) * 4u;
        for (int xx = x0; xx < x1; ++xx, p += 4)
            std::copy_n(bytes, 4, p);
    }
}

void Picture::fill_circle(float cx, float cy, float radius, Color c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius)));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(cx + radius)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + radius)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is measured from the pixel's middle: a circle at (2, 2) with radius 1 takes
            // pixel (1, 1), at 0.5 squared, but not (0, 1), at 2.5, and so paints a 2 x 2 block.
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) set_pixel(x, y, c);
        }
}

} // namespace engine
