// What a browser page (and its tests) asks the game: its state and the controls a finger can
// press, as JSON text. In the browser build these are the page's C entry points (see web_api.cpp).
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// The controls a finger can press now, as a JSON array of {name, x, y, w, h}: the control's
// name as scripts name it, its box with the origin at the top-left, in the page's CSS pixels
// (`css_width` x `css_height` cover the world's screen).
std::string controls_json(engine::World& world, double css_width, double css_height);

} // namespace app
