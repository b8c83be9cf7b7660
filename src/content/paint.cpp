// Painting flags and ball looks from patterns; colours come from the designer files.
#include "content/paint.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// Indexes past the end give the last colour, so a pattern that asks for a second colour still
// paints when only one is listed, though it then blends into the background. The list must hold at
// least one colour.
engine::Color pick(const PaintData& p, size_t i) {
    return p.colors[std::min(i, p.colors.size() - 1)];
}

void paint(const PaintData& p, engine::Picture& pic) {
    const int w = pic.width, h = pic.height;
    // The first colour covers everything before the pattern is drawn, so an unknown pattern name
    // leaves a plain picture.
    pic.fill(pick(p, 0));
    const int n = static_cast<int>(p.colors.size());
    if (p.pattern == "bands_vertical") {
        // Each width is the difference of two rounded edges, so the bands meet without gaps. Five
        // colours on 48 pixels give edges 0, 9, 19, 28, 38, 48.
        for (int i = 0; i < n; ++i)
            pic.fill_rect(i * w / n, 0, (i + 1) * w / n - i * w / n, h, pick(p, size_t(i)));
    } else if (p.pattern == "bands_horizontal") {
        for (int i = 0; i < n; ++i)
            pic.fill_rect(0, i * h / n, w, (i + 1) * h / n - i * h / n, pick(p, size_t(i)));
    } else if (p.pattern == "cross") {
        const int t = std::max(2, h / 5);
        pic.fill_rect(0, (h - t) / 2, w, t, pick(p, 1));
        pic.fill_rect(w / 3 - t / 2, 0, t, h, pick(p, 1));
    } else if (p.pattern == "disc") {
        pic.fill_circle(w / 2.0f, h / 2.0f, h * 0.3f, pick(p, 1));
    } else if (p.pattern == "diagonal") {
        // Compares by cross-multiplying, which stays in whole numbers. At 48 by 32 row 0 keeps the
        // background, and the last row is painted from x = 2 on.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x * h > (h - y) * w) pic.set_pixel(x, y, pick(p, 1));
    } else if (p.pattern == "stripes") {
        for (int y = 0; y < h; y += 16)
            pic.fill_rect(0, y + 8, w, 8, pick(p, 1));
    } else if (p.pattern == "dots") {
        // Every other row starts 8 pixels further along, half the dot spacing, which staggers the
        // dots.
        for (int y = 8; y < h; y += 16)
            for (int x = ((y / 16) % 2) * 8 + 8; x < w; x += 16)
                pic.fill_circle(float(x), float(y), 4.0f, pick(p, 1));
    } else if (p.pattern == "halves") {
        pic.fill_rect(0, h / 2, w, h - h / 2, pick(p, 1));
    } else if (p.pattern == "rings") {
        // Drawn from the largest disc inwards, since each smaller one must cover the middle of the
        // last. A height of 64 gives radii 32, 24, 16, 8 in colours 0, 1, 0, 1.
        for (int r = h / 2; r > 0; r -= 8)
            pic.fill_circle(w / 2.0f, h / 2.0f, float(r), pick(p, size_t((h / 2 - r) / 8 % 2)));
    }
}

// Painted when drawn: the window keeps them as textures, and most ball looks are never worn.
std::shared_ptr<const engine::PaintedPicture> on_demand(const PaintData& p, const std::string& name, int w,
                                                        int h) {
    // The lambda keeps its own copy of the paint data, because it runs later, when the caller's
    // reference may no longer be valid.
    return engine::PaintedPicture::make(name, w, h, [p](engine::Picture& pic) { paint(p, pic); });
}

} // namespace

std::shared_ptr<const engine::PaintedPicture> paint_flag(const PaintData& p, const std::string& name) {
    return on_demand(p, name, 48, 32);
}

std::shared_ptr<const engine::PaintedPicture> paint_ball(const PaintData& p, const std::string& name) {
    return on_demand(p, name, 64, 64);
}

} // namespace content
