// Window events into the engine's input: the left mouse button as touch 0, real touches, keys, typing.
#pragma once

#include <functional>
#include <map>

#include "platform/core/math.h"

union SDL_Event;

namespace engine {
class World;
}

namespace engine::desktop {

// Window points (y down from the top) are turned into drawable pixels with the origin at the
// bottom-left, the way the game counts them; on a high-density screen the drawable is larger
// than the window and positions are scaled up to it.
class InputMapping {
public:
    // Asked for every press while an advert covers the screen: true swallows it (the overlay
    // took it); the game sees no touch while one shows.
    std::function<bool(Vec2 pixel)> overlay_press;
    std::function<bool()> overlay_showing;

    void set_sizes(int window_w, int window_h, int drawable_w, int drawable_h);
    // False when the event asks the window to close.
    bool handle(World& world, const SDL_Event& event);
    // Starts or stops the platform's text input to follow the focused field.
    void follow_focus(World& world);

    Vec2 to_pixels(float window_x, float window_y) const;

private:
    int finger_for(long long sdl_finger);

    Vec2 window_{540.0f, 960.0f};
    Vec2 drawable_{540.0f, 960.0f};
    bool mouse_down_ = false;
    std::map<long long, int> fingers_; // SDL finger id -> our finger id
    bool text_input_ = false;
};

} // namespace engine::desktop
