// What the browser page reads of the game: the controls a finger can press now, with their boxes in
// the page's CSS pixels, top-left origin (the page's test taps them there).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/web_api.h"
#include "fingers/real_game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"

namespace {

using Controls = fingers::RealGame;

TEST_F(Controls, ThePageGetsEachPressableControlsBoxInItsOwnPixels) {
    start();
    frames(5);
    const auto& screen = world->screen();
    // The page's canvas as CSS pixels a third of the drawing buffer (a 3x phone).
    const double css_w = screen.width / 3.0, css_h = screen.height / 3.0;
    const nlohmann::json controls = nlohmann::json::parse(app::controls_json(*world, css_w, css_h));
    const std::vector<engine::ControlOnScreen> pressable = engine::controls_on_screen(*world);
    ASSERT_EQ(controls.size(), pressable.size());
    ASSERT_FALSE(controls.empty()) << "the consent question's buttons";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const nlohmann::json& c = controls[i];
        SCOPED_TRACE(c.dump());
        EXPECT_EQ(c["name"], pressable[i].control->object().name());
        const double x = c["x"], y = c["y"], w = c["w"], h = c["h"];
        EXPECT_GT(w, 10.0);
        EXPECT_GT(h, 10.0);
        EXPECT_GE(x, 0.0);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(x + w, css_w + 0.5);
        EXPECT_LE(y + h, css_h + 0.5);
        // The centre a finger presses, back in the game's pixels (origin bottom-left): the control's.
        const engine::Vec2 centre = pressable[i].center;
        EXPECT_NEAR((x + w / 2) * 3.0, centre.x, 1.5);
        EXPECT_NEAR(screen.height - (y + h / 2) * 3.0, centre.y, 1.5);
    }
}

} // namespace
