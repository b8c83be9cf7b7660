// RGBA pictures made in memory (flags, icons, ball patterns are painted by the game's code): kept
// pixels, or painted on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Picture;

// What an image or a material shows: a name, a size and the pixels on request. A `Picture` keeps
// its pixels; a `PaintedPicture` paints them whenever they are wanted.
struct PictureSource {
    std::string name;
    int width = 0;
    int height = 0;

    virtual ~PictureSource() = default;
    bool empty() const { return width <= 0 || height <= 0; }
    // The picture with its pixels: a copy of a kept one, or a painting of a painted one.
    virtual Picture painting() const = 0;
    virtual bool painted_on_demand() const { return false; }
    // Drops a painted picture's kept painting (whoever shows the picture has its own copy now);
    // nothing for kept pixels. Safe from any thread. Returns the bytes it let go of.
    virtual std::size_t let_go_of_painting() const { return 0; }

protected:
    PictureSource() = default;
    PictureSource(std::string n, int w, int h);
    PictureSource(const PictureSource&) = default;
    PictureSource& operator=(const PictureSource&) = default;
    PictureSource(PictureSource&&) = default;
    PictureSource& operator=(PictureSource&&) = default;
};

struct Picture final : PictureSource {
    std::vector<std::uint8_t> rgba; // width x height x 4 bytes, row 0 is the top row

    Picture() = default;
    Picture(std::string n, int w, int h, Color fill = colors::white);

    Picture painting() const override { return *this; }

    Color pixel(int x, int y) const;       // outside the picture: clear
    void set_pixel(int x, int y, Color c); // outside the picture: ignored
    void fill(Color c);
    void fill_rect(int x, int y, int w, int h, Color c);
    void fill_circle(float cx, float cy, float radius, Color c);
};

// A picture that keeps no pixels: its painter paints them onto a clear picture of its size
// whenever they are wanted (and must paint the same every time, from what it holds). For
// pictures shown from a copy elsewhere (the window's textures) or seldom at all.
class PaintedPicture final : public PictureSource {
public:
    using Painter = std::function<void(Picture&)>;

    // With `paint_now` the first painting is made here, on the thread making the picture, and kept
    // until let_go_of_painting(): for pictures slow to paint that are shown many at once (the
    // shop's), so that no frame pays.
    static std::shared_ptr<const PaintedPicture> make(std::string n, int w, int h, Painter paint,
                                                      bool paint_now = false);

    Picture painting() const override;
    bool painted_on_demand() const override { return true; }
    std::size_t let_go_of_painting() const override;

private:
    struct State;
    PaintedPicture(std::string n, int w, int h);
    std::shared_ptr<State> state_;
};

} // namespace engine
