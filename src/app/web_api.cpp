// The page's questions to the game, and in the browser build its C entry points:
//   tossball_dump()          the script `dump` as JSON text
//   tossball_controls()      controls_json() in the canvas's CSS pixels
//   tossball_page_hidden()   / tossball_page_shown()   see engine::desktop::page_hidden()
// The texts returned stay valid until the next call of the same function.
#include "app/web_api.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "platform/world.h"

#if defined(__EMSCRIPTEN__) && defined(TOSSBALL_HAVE_DESKTOP)
#define TOSSBALL_PAGE_ENTRY_POINTS 1
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/desktop/desktop.h"
#endif

namespace app {

std::string controls_json(engine::World& world, double css_width, double css_height) {
    const auto& screen = world.screen();
    const double sx = css_width / std::max(1, screen.width);
    const double sy = css_height / std::max(1, screen.height);
    const std::vector<engine::UiElement> layout = engine::layout_elements(world);
    nlohmann::json out = nlohmann::json::array();
    for (const engine::ControlOnScreen& c : engine::controls_on_screen(world)) {
        // The control's own box: the first graphic on its object (a button's background).
        engine::UiRect box{c.center, engine::Vec2{0.0f}};
        for (const engine::UiElement& e : layout)
            if (e.graphic && &e.graphic->object() == &c.control->object()) {
                box = e.screen;
                break;
            }
        const double top = static_cast<double>(screen.height) - static_cast<double>(box.max().y);
        out.push_back({{"name", c.control->object().name()},
                       {"x", static_cast<double>(box.min.x) * sx},
                       {"y", top * sy},
                       {"w", static_cast<double>(box.size.x) * sx},
                       {"h", static_cast<double>(box.size.y) * sy}});
    }
    return out.dump();
}

} // namespace app

#if defined(TOSSBALL_PAGE_ENTRY_POINTS)
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tossball_dump() {
    static std::string text;
    engine::World* world = engine::desktop::shown_world();
    text = world ? app::make_dump(*world).dump() : std::string("null");
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tossball_controls() {
    static std::string text;
    engine::World* world = engine::desktop::shown_world();
    double css_w = 0.0, css_h = 0.0;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    text = world ? app::controls_json(*world, css_w, css_h) : std::string("[]");
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void tossball_page_hidden() {
    engine::desktop::page_hidden();
}

EMSCRIPTEN_KEEPALIVE void tossball_page_shown() {
    engine::desktop::page_shown();
}

} // extern "C"
#endif
