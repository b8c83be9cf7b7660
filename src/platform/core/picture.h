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

    // A picture that keeps no pixels in `rgba`: `paint` paints them whenever they are wanted (and
    // must paint the same every time, from what it holds). For pictures shown from a copy
    // elsewhere (the window's textures) or seldom at all. With `paint_now` the first painting is
    // made here, on the thread making the picture, and kept until let_go_of_painting(): for
    // pictures slow to paint that are shown many at once (the shop's), so that no frame pays.
    static std::shared_ptr<const Picture> on_demand(std::string n, int w, int h, Painter paint,
                                                    bool paint_now = false);
    bool painted_on_demand() const { return on_demand_ != nullptr; }
    // The picture with its pixels: for one painted on demand its kept painting or one made now,
    // else a copy of this one.
    Picture painting() const;
    // Drops a kept painting (whoever shows the picture has its own copy now); the next painting
    // is made anew. Safe from any thread; nothing for other pictures.
    void let_go_of_painting() const;

    bool empty() const { return width <= 0 || height <= 0; }
    Color pixel(int x, int y) const;       // of the pixels kept: clear in a picture painted on demand
    void set_pixel(int x, int y, Color c); // outside the picture: ignored
    void fill(Color c);
    void fill_rect(int x, int y, int w, int h, Color c);
    void fill_circle(float cx, float cy, float radius, Color c);

private:
    struct OnDemand;
    std::shared_ptr<OnDemand> on_demand_;
};

} // namespace engine
