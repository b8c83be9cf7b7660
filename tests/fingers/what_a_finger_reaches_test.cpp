// What a finger cannot reach, neither can a script: a touch that lands on a panel or the advert
// banner is theirs (no swipe, no throw, no page turned under them), a drag is never a click, and
// `click NAME` presses only a control that a tap could.
#include <gtest/gtest.h>

#include <string>

#include "fingers/real_game.h"
#include "flow/Game_Win_State.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "shop/Shop_Controller.h"

namespace fingers {
namespace {

class Reach : public RealGame {
protected:
    engine::Vec2 centre_of(const std::string& name) {
        engine::SceneObject* o = world->scene().find(name);
        if (!o) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        const auto box = o->get_component<engine::RectTransform>()->screen_rect();
        return box ? box->center() : engine::Vec2{};
    }
    engine::Vec2 banner_centre() {
        return engine::sdk::banner_screen_box(engine::sdk::AdSize::banner(), engine::sdk::AdPosition::bottom,
                                              world->screen().width, world->screen().height)
            .center();
    }
    void swipe(engine::Vec2 from, engine::Vec2 by) {
        play("swipe " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
             std::to_string(from.x + by.x) + " " + std::to_string(from.y + by.y) + " 0.2\nframes 3\n");
    }
    // What the script's click answers, without stopping the test on a refusal.
    std::string click(const std::string& name) {
        const app::ScriptCommands commands;
        app::Script script = app::parse_script_text("s.txt", "click " + name, commands);
        app::ScriptContext ctx{*world, *capture, [this] { return app::make_dump(*world); }, {}, {}};
        return script.lines[0].step->tick(ctx) == app::StepStatus::done ? "" : ctx.failure;
    }
    int shop_page() { return Shop_Controller::instance->active_container_id; }
    // What the script's tap answers, the same way.
    std::string tap(const std::string& name) {
        const app::ScriptCommands commands;
        app::Script script = app::parse_script_text("s.txt", "tap " + name, commands);
        app::ScriptContext ctx{*world, *capture, [this] { return app::make_dump(*world); }, {}, {}};
        return script.lines[0].step->tick(ctx) == app::StepStatus::done ? "" : ctx.failure;
    }
};

struct PanelCase {
    const char* what;
    bool answer_consent; // else the question stays up over the shop
    bool from_banner;    // the swipe begins on the banner, else in the middle of the pages
    int page_after;
};
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.what;
}
class SwipeFrom : public Reach, public ::testing::WithParamInterface<PanelCase> {};

// The pages turn under a swipe that begins on them, never under one that begins on a panel.
TEST_P(SwipeFrom, APanelOrTheBannerKeepsItsTouchesFromThePages) {
    const PanelCase& c = GetParam();
    start();
    play("await state Game_MainMenu_State 5\nwait 1\n");
    if (c.answer_consent) play("tap Button_Consent_No\nawait ads.banner true 5\n");
    // Opened through the UI manager: under the question no finger reaches the shop control.
    Ui_Manager::instance->Shop_MainMenu_UI(1);
    play("wait 1\n");
    ASSERT_EQ(shop_page(), 0);
    const float width = static_cast<float>(world->screen().width);
    const engine::Vec2 from = c.from_banner ? banner_centre() : centre_of("Ball_Item_5");
    swipe(from, {-0.45f * width, 0.0f});
    EXPECT_EQ(shop_page(), c.page_after);
    EXPECT_EQ(dog->breaches(), 0) << breaches();
}

INSTANTIATE_TEST_SUITE_P(Panels, SwipeFrom,
                         ::testing::Values(PanelCase{"on an item: the page turns", true, false, 1},
                                           PanelCase{"on the consent question", false, false, 0},
                                           PanelCase{"on the banner", true, true, 0}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

// The banner takes a throw's touch too, and whatever it covers takes no tap.
TEST_F(Reach, TheBannerTakesTheTouchesThatLandOnIt) {
    start();
    play("await state Game_MainMenu_State 5\nwait 1\ntap Button_Consent_No\nawait ads.banner true 5\n"
         "tap ButtonStart\nawait state Game_NormalMode_State 5\nwait 1\n");
    ASSERT_TRUE(human().m_MainPlayer_CanShoot);
    const engine::UiHit hit = engine::hit_test(*world, banner_centre());
    ASSERT_NE(hit.target, nullptr);
    EXPECT_EQ(hit.target->object().name(), "Banner_Advert");
    swipe(banner_centre(), {0.0f, static_cast<float>(world->screen().height) / 3.0f});
    play("wait 0.2\n");
    EXPECT_TRUE(human().m_MainPlayer_CanShoot) << "no throw from the banner";
    for (const engine::ControlOnScreen& c : engine::controls_on_screen(*world))
        EXPECT_FALSE(engine::sdk::banner_screen_box(engine::sdk::AdSize::banner(),
                                                    engine::sdk::AdPosition::bottom, world->screen().width,
                                                    world->screen().height)
                         .contains(c.center))
            << c.control->object().name();
}

// A dead zone a designer may choose (0.05 of the width) starts the pages following a finger
// before the UI's drag slop (0.03): the drag that moved them still presses no item.
TEST_F(Reach, ADragThatMovedThePagesPressesNoItem) {
    start();
    play("await state Game_MainMenu_State 5\nwait 1\ntap Button_Consent_No\nwait 0.5\ntap Button_Shop\nwait "
         "1\n");
    Shop_Controller::instance->deadZone = 0.05f;
    const float width = static_cast<float>(world->screen().width);
    const engine::Vec2 at = centre_of("Ball_Item_1");
    const engine::Vec2 to{at.x + 0.025f * width, at.y};
    capture->clear();
    play("touch down " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nframes 2\n");
    for (int i = 1; i <= 4; ++i)
        play("touch move " + std::to_string(at.x + (to.x - at.x) * static_cast<float>(i) / 4.0f) + " " +
             std::to_string(at.y) + "\nframes 2\n");
    play("touch up " + std::to_string(to.x) + " " + std::to_string(to.y) + "\nframes 3\n");
    EXPECT_FALSE(capture->contains("here's a click")) << "the drag pressed the item it began on";
    EXPECT_EQ(shop_page(), 0);
}

struct ClickCase {
    const char* what;
    const char* setup; // script lines after the start
    bool win_screen;   // the win screen is entered, then left for the shop, before the click
    const char* name;
    const char* refusal;
};
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.what;
}
class ClickAsAFinger : public Reach, public ::testing::WithParamInterface<ClickCase> {};

// `click` presses what a tap would: an active control, shown, not under a panel, interactable.
// A refusal says which of those is missing and lists what can be clicked now.
TEST_P(ClickAsAFinger, RefusesWhatAFingerCouldNotPress) {
    const ClickCase& c = GetParam();
    start();
    play(std::string("await state Game_MainMenu_State 5\nwait 1\n") + c.setup);
    if (c.win_screen) {
        Score_Manager::instance->reset_ui(20);
        GameManager::transition_To_State(GameManager::Win_Game_State);
        play("wait 1\nclick Button_Shop_Result\nframes 8\n");
    }
    const std::string state = GameManager::Current_State->name();
    const std::string refusal = click(c.name);
    EXPECT_NE(refusal.find(std::string("the UI control \"") + c.name + "\" " + c.refusal), std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("; controls that can be clicked now: "), std::string::npos) << refusal;
    play("frames 3\n");
    EXPECT_EQ(GameManager::Current_State->name(), state) << "nothing was pressed";
    EXPECT_TRUE(app::make_dump(*world)["ads"]["showing"].is_null()) << app::make_dump(*world)["ads"];
}

// A finger cannot touch a box whose centre has slid off the glass: `tap` refuses it by name, where
// it stands, and no touch is queued (the shop under it keeps its page, the state stays).
TEST_F(Reach, TapRefusesABoxWhoseCentreLiesOffTheScreen) {
    start();
    play("await state Game_MainMenu_State 5\nwait 1\ntap Button_Consent_No\nwait 1\n");
    Score_Manager::instance->reset_ui(20);
    GameManager::transition_To_State(GameManager::Win_Game_State);
    play("wait 1\nclick Button_Shop_Result\nframes 8\n");
    const std::string state = GameManager::Current_State->name();
    const int page = shop_page();
    const std::string refusal = tap("Button_Multiply");
    EXPECT_EQ(refusal.rfind("the object \"Button_Multiply\" is not shown: its centre (", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(") lies off the screen"), std::string::npos) << refusal;
    play("frames 3\n");
    EXPECT_EQ(GameManager::Current_State->name(), state);
    EXPECT_EQ(shop_page(), page);
    EXPECT_EQ(tap("Button_Shop_Back"), "") << "a control on show is still tapped";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ClickAsAFinger,
    ::testing::Values(ClickCase{"start under the consent question", "", false, "ButtonStart",
                                "is covered by \"Consent_Panel\""},
                      ClickCase{"x5 on the win screen left for the shop", "tap Button_Consent_No\nwait 1\n",
                                true, "Button_Multiply", "is not shown"},
                      ClickCase{"collect before the offer is declined", "tap Button_Consent_No\nwait 1\n",
                                false, "Button_Collect", "is not active"},
                      ClickCase{"a draw without the coins",
                                "tap Button_Consent_No\nwait 0.5\nclick Button_Shop\nwait 1\n", false,
                                "Button_Draw_Ball", "is not interactable"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

} // namespace
} // namespace fingers
