// An RGBA picture made in memory (flags, icons, ball patterns are painted by the game's code).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Picture {
    // Paints a picture painted on demand onto a clear picture of its size.
    using Painter = std::function<void(Picture&)>;

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 is the top row; none kept in a picture painted on demand

    Picture() = default;
    Picture(std::string n, int w, int h, Color fill = colors::white);

    // A picture that keeps no pixels: `paint` paints them whenever they are wanted (and must paint
    // the same every time, from what it holds). For pictures shown from a copy elsewhere (the
    // window's textures) or seldom at all, such as the shop's.
    static std::shared_ptr<const Picture> on_demand(std::string n, int w, int h, Painter paint);
    bool painted_on_demand() const { return static_cast<bool>(painter_); }
    // The picture with its pixels: painted now when painted on demand, else a copy of this one.
    Picture painting() const;

    bool empty() const { return width <= 0 || height <= 0; }
    Color pixel(int x, int y) const;       // of the pixels kept: clear in a picture painted on demand
    void set_pixel(int x, int y, Color c); // outside the picture: ignored
    void fill(Color c);
    void fill_rect(int x, int y, int w, int h, Color c);
    void fill_circle(float cx, float cy, float radius, Color c);

private:
    Painter painter_;
};

} // namespace engine
