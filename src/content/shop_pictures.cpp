// The pictures of the shop's items, painted from the same data that dresses the players.
#include "content/shop_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/paint.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265f;

engine::Color shaded(engine::Color c, float light) {
    return {std::clamp(c.r * light, 0.0f, 1.0f), std::clamp(c.g * light, 0.0f, 1.0f),
            std::clamp(c.b * light, 0.0f, 1.0f), c.a};
}

// ---- the figure ----

// The proportions of the figure the players are drawn as: legs, body, head, arms, 1.8 tall.
constexpr engine::Color kSkin{0.96f, 0.78f, 0.62f, 1.0f};

struct Flat {
    engine::PrimitiveShape shape;
    float x, y;          // centre, metres
    float width, height; // metres
    float depth;         // towards the viewer: larger is nearer
    engine::Color color;
};

class Canvas2D {
public:
    // `bottom`: the height in metres at the picture's lower edge.
    Canvas2D(engine::Picture& pic, float metres_to_px, float bottom, bool from_behind)
        : pic_(pic), scale_(metres_to_px), bottom_(bottom), mirror_(from_behind ? 1.0f : -1.0f) {}

    void draw(const Flat& f) {
        const float cx = pic_.width * 0.5f + mirror_ * f.x * scale_;
        const float cy = pic_.height - (f.y - bottom_) * scale_;
        const float hw = std::max(f.width * scale_ * 0.5f, 1.0f);
        const float hh = std::max(f.height * scale_ * 0.5f, 1.0f);
        for (int y = static_cast<int>(cy - hh) - 1; y <= static_cast<int>(cy + hh) + 1; ++y)
            for (int x = static_cast<int>(cx - hw) - 1; x <= static_cast<int>(cx + hw) + 1; ++x) {
                const float dx = (x + 0.5f - cx) / hw, dy = (y + 0.5f - cy) / hh;
                if (!inside(f.shape, dx, dy, hw, hh)) continue;
                // Lit from the upper left, a little darker towards the rims.
                const float light = 1.05f - 0.25f * dx - 0.15f * dy - 0.15f * std::fabs(dx) * std::fabs(dx);
                pic_.set_pixel(x, y, shaded(f.color, light));
            }
    }

private:
    static bool inside(engine::PrimitiveShape shape, float dx, float dy, float hw, float hh) {
        if (std::fabs(dx) > 1.0f || std::fabs(dy) > 1.0f) return false;
        switch (shape) {
        case engine::PrimitiveShape::sphere:
            return dx * dx + dy * dy <= 1.0f;
        case engine::PrimitiveShape::capsule: {
            // Round ends as wide as the capsule.
            const float r = std::min(hw, hh);
            const float ex = std::fabs(dx) * hw, ey = std::max(0.0f, std::fabs(dy) * hh - (hh - r));
            return ex * ex + ey * ey <= r * r;
        }
        default:
            return true;
        }
    }

    engine::Picture& pic_;
    float scale_;
    float bottom_;
    float mirror_;
};

std::vector<Flat> figure(engine::Color body) {
    const engine::Color trousers{body.r * 0.35f + 0.1f, body.g * 0.35f + 0.1f, body.b * 0.35f + 0.15f, 1.0f};
    return {
        {engine::PrimitiveShape::capsule, -0.12f, 0.45f, 0.2f, 0.9f, 0.0f, trousers},
        {engine::PrimitiveShape::capsule, 0.12f, 0.45f, 0.2f, 0.9f, 0.0f, trousers},
        {engine::PrimitiveShape::capsule, -0.34f, 1.21f, 0.14f, 0.62f, 0.0f, body},
        {engine::PrimitiveShape::capsule, 0.34f, 1.21f, 0.14f, 0.62f, 0.0f, body},
        {engine::PrimitiveShape::capsule, 0.0f, 1.26f, 0.5f, 0.76f, 0.0f, body},
        {engine::PrimitiveShape::sphere, 0.0f, 1.82f, 0.34f, 0.34f, 0.0f, kSkin},
    };
}

// Primitive sizes as the meshes have them: spheres and boxes 1 across, cylinders and capsules
// 2 tall and 1 across.
Flat flat_of(const PropData& part, float facing) {
    const bool tall =
        part.shape == engine::PrimitiveShape::cylinder || part.shape == engine::PrimitiveShape::capsule;
    return {part.shape,
            part.position.x,
            part.position.y,
            part.scale.x,
            part.scale.y * (tall ? 2.0f : 1.0f),
            part.position.z * facing,
            part.color};
}

// Where each pixel of a ball's picture looks on the ball and how it is lit: the same for every
// ball, so it is worked out once and every ball's picture only looks its colours up.
struct BallIconPixel {
    bool inside = false;
    bool rim = false;
    float u = 0.0f, v = 0.0f;         // on the ball's texture, [0, 1]
    float light = 0.0f, shine = 0.0f; // diffuse factor and the highlight's weight
};

constexpr int kBallIconSize = 96;
constexpr int kOutfitIconSize = 128;

const std::vector<BallIconPixel>& ball_icon_pixels() {
    static const std::vector<BallIconPixel> pixels = [] {
        std::vector<BallIconPixel> out(static_cast<std::size_t>(kBallIconSize) * kBallIconSize);
        const float c = 48.0f, r = 44.0f;
        for (int y = 0; y < kBallIconSize; ++y)
            for (int x = 0; x < kBallIconSize; ++x) {
                const float nx = (x + 0.5f - c) / r, ny = (c - y - 0.5f) / r;
                const float d2 = nx * nx + ny * ny;
                if (d2 > 1.0f) continue;
                const float nz = std::sqrt(1.0f - d2);
                BallIconPixel& p =
                    out[static_cast<std::size_t>(y) * kBallIconSize + static_cast<std::size_t>(x)];
                p.inside = true;
                p.rim = d2 > 0.93f;
                // Longitude round the ball and latitude up it, as the sphere's texture is laid.
                p.u = 0.5f + std::atan2(nx, nz) / (2.0f * kPi);
                p.v = 0.5f - std::asin(std::clamp(ny, -1.0f, 1.0f)) / kPi;
                const float lambert = std::max(0.0f, -0.4f * nx + 0.55f * ny + 0.73f * nz);
                const float spot = std::pow(std::max(0.0f, -0.3f * nx + 0.45f * ny + 0.84f * nz), 40.0f);
                p.light = 0.35f + 0.75f * lambert;
                p.shine = 0.6f * spot;
            }
        return out;
    }();
    return pixels;
}

void ball_icon(const PaintData& look, engine::Picture& pic) {
    const engine::Picture texture = paint_ball(look, pic.name + "_texture")->painting();
    const std::vector<BallIconPixel>& pixels = ball_icon_pixels();
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const BallIconPixel& p =
                pixels[static_cast<std::size_t>(y) * kBallIconSize + static_cast<std::size_t>(x)];
            if (!p.inside) continue;
            const engine::Color base =
                texture.pixel(std::min(texture.width - 1, static_cast<int>(p.u * texture.width)),
                              std::min(texture.height - 1, static_cast<int>(p.v * texture.height)));
            engine::Color lit = shaded(base, p.light);
            lit = engine::lerp(lit, engine::colors::white, p.shine);
            lit.a = 1.0f;
            pic.set_pixel(x, y, p.rim ? shaded(lit, 0.55f) : lit);
        }
}

void outfit_icon(const OutfitData& outfit, engine::Color body, engine::Picture& pic) {
    float depth = 0.0f;
    for (const PropData& part : outfit.parts)
        depth += part.position.z;
    const bool from_behind = !outfit.parts.empty() && depth / static_cast<float>(outfit.parts.size()) < -0.1f;
    const float facing = from_behind ? -1.0f : 1.0f;

    // Farthest first; the body stands at depth 0 and whatever sits on it comes after it.
    std::vector<Flat> behind, on_top;
    for (const PropData& part : outfit.parts) {
        const Flat f = flat_of(part, facing);
        (f.depth < -0.05f ? behind : on_top).push_back(f);
    }
    auto by_depth = [](const Flat& a, const Flat& b) { return a.depth < b.depth; };
    std::stable_sort(behind.begin(), behind.end(), by_depth);
    std::stable_sort(on_top.begin(), on_top.end(), by_depth);

    // From the knees up: what an outfit changes is on the head and the body.
    Canvas2D canvas(pic, 78.0f, 0.5f, from_behind);
    for (const Flat& f : behind)
        canvas.draw(f);
    for (const Flat& f : figure(body))
        canvas.draw(f);
    for (const Flat& f : on_top)
        canvas.draw(f);
}

} // namespace

// Painted here, while the game loads (the shop's first showing uploads all its pages at once, which
// would take that frame several milliseconds to paint), and let go of once the window has them.
std::shared_ptr<const engine::PaintedPicture> paint_ball_icon(const PaintData& look,
                                                              const std::string& name) {
    return engine::PaintedPicture::make(
        name, kBallIconSize, kBallIconSize, [look](engine::Picture& pic) { ball_icon(look, pic); }, true);
}

std::shared_ptr<const engine::PaintedPicture> paint_outfit_icon(const OutfitData& outfit, engine::Color body,
                                                                const std::string& name) {
    return engine::PaintedPicture::make(
        name, kOutfitIconSize, kOutfitIconSize,
        [outfit, body](engine::Picture& pic) { outfit_icon(outfit, body, pic); }, true);
}

} // namespace content
