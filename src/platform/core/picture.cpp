// In-memory RGBA pictures and the few painting operations the game's art needs.
#include "platform/core/picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace engine {

namespace {
// Rounds half away from zero, as lround does: in double, v + 0.5 is exact for every float in
// [0, 255], so truncating it gives the same byte at a fraction of the cost (pictures are painted
// pixel by pixel while the game loads). A NaN comes out as 0, as it did through lround.
std::uint8_t to_byte(float v) {
    const float c = clamp01(v) * 255.0f;
    if (!(c >= 0.0f)) return 0;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(c) + 0.5));
}
} // namespace

Picture::Picture(std::string n, int w, int h, Color fill_color)
    : name(std::move(n)), width(std::max(w, 0)), height(std::max(h, 0)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    fill(fill_color);
}

namespace {

// Bytes in pages of their own, given back to the system when freed. A kept painting is made on the
// thread that loads the game; from the allocator, its bytes once let go of would stay with that
// thread's arena, which asks for nothing more once the game is loaded, so they would stay resident.
template <class T> struct OwnPages {
    using value_type = T;
    OwnPages() = default;
    template <class U> OwnPages(const OwnPages<U>&) {}
    T* allocate(std::size_t n) {
        void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) { ::munmap(p, n * sizeof(T)); }
    template <class U> bool operator==(const OwnPages<U>&) const { return true; }
};

} // namespace

struct Picture::OnDemand {
    Painter paint;
    std::mutex mutex;
    std::vector<std::uint8_t, OwnPages<std::uint8_t>> kept; // the first painting, until let go of
};

std::shared_ptr<const Picture> Picture::on_demand(std::string n, int w, int h, Painter paint,
                                                  bool paint_now) {
    auto pic = std::make_shared<Picture>();
    pic->name = std::move(n);
    pic->width = std::max(w, 0);
    pic->height = std::max(h, 0);
    pic->on_demand_ = std::make_shared<OnDemand>();
    pic->on_demand_->paint = std::move(paint);
    if (paint_now) {
        const Picture first = pic->painting();
        pic->on_demand_->kept.assign(first.rgba.begin(), first.rgba.end());
    }
    return pic;
}

Picture Picture::painting() const {
    if (!on_demand_) return *this;
    {
        const std::lock_guard<std::mutex> lock(on_demand_->mutex);
        if (!on_demand_->kept.empty()) {
            Picture out;
            out.name = name;
            out.width = width;
            out.height = height;
            out.rgba.assign(on_demand_->kept.begin(), on_demand_->kept.end());
            return out;
        }
    }
    Picture out(name, width, height, colors::clear);
    if (on_demand_->paint) on_demand_->paint(out);
    return out;
}

void Picture::let_go_of_painting() const {
    if (!on_demand_) return;
    decltype(on_demand_->kept) dropped;
    const std::lock_guard<std::mutex> lock(on_demand_->mutex);
    dropped.swap(on_demand_->kept);
}

Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return colors::clear;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
    return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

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
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) set_pixel(x, y, c);
        }
}

} // namespace engine
