// An RGBA picture made in memory (flags, icons, ball patterns are painted by the game's code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 is the top row

    Picture() = default;
    Picture(std::string n, int w, int h, Color fill = colors::white);

    bool empty() const { return width <= 0 || height <= 0; }
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c); // outside the picture: ignored
    void fill(Color c);
    void fill_rect(int x, int y, int w, int h, Color c);
    void fill_circle(float cx, float cy, float radius, Color c);
};

} // namespace engine
