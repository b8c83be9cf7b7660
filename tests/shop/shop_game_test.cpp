// The shop in the whole game: pressing an owned item dresses the human player and is kept across a
// restart; a saved selection that no item carries selects nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/game_setup.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_commands.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "save/SaveSystem.h"
#include "score/Score_Manager.h"
#include "shop/Button_Infos.h"
#include "shop/Shop_Controller.h"
#include "shop_bench.h"
#include "support/Object_Pooling.h"
#include "support/temp_dir.h"
#include "ui/Ui_Manager.h"

using shoptest::grid;
using shoptest::reset_all;

namespace {

class ShopInGame : public ::testing::Test {
protected:
    ShopInGame() {
        engine::data_folder::set(data.str());
        engine::log::set_console(false);
    }
    ~ShopInGame() override {
        world.reset();
        reset_all();
        engine::data_folder::set("");
        engine::log::set_console(true);
    }
    // A fresh start of the game on the same data folder, up to the main menu with the shop built.
    void start() {
        world.reset();
        reset_all();
        engine::random::seed(4);
        world.emplace();
        app::build_game(*world, app::Options{});
        for (int i = 0; i < 120 && !(GameManager::player_for_shop && GameManager::Current_State &&
                                     Shop_Controller::instance->Ball_button.size() == 27);
             ++i)
            world->step(1.0f / 60);
        ASSERT_NE(GameManager::player_for_shop, nullptr);
        world->step(1.0f / 60);
    }
    void open_shop() {
        Ui_Manager::instance->Shop_MainMenu_UI(1);
        world->step(1.0f / 60);
    }
    void press(const std::string& name) {
        const auto error = engine::click_by_name(*world, name);
        ASSERT_FALSE(error) << *error;
        world->step(1.0f / 60);
    }
    Button_Infos& item(bool ball, int id) {
        return *(ball ? Shop_Controller::instance->Ball_button
                      : Shop_Controller::instance->Clothes_button)[id - 1];
    }
    // The centre of a control a finger could press now; fails the test when none has that name.
    engine::Vec2 centre_of(const std::string& name) {
        for (const engine::ControlOnScreen& c : engine::controls_on_screen(*world))
            if (c.control->object().name() == name) return c.center;
        ADD_FAILURE() << name << " is not on screen";
        return {};
    }
    // A finger that goes down at the first point, stays a few frames at each, and lifts at the last.
    void finger(const std::vector<engine::Vec2>& path) {
        engine::Input& in = world->input();
        in.touch_down(0, path.front());
        for (const engine::Vec2& p : path) {
            in.touch_move(0, p);
            for (int i = 0; i < 4; ++i)
                world->step(1.0f / 60);
        }
        in.touch_up(0, path.back());
        for (int i = 0; i < 30; ++i)
            world->step(1.0f / 60);
    }
    static bool marked(const Button_Infos& b) { return b.img_Selected->object().active_self(); }
    static std::string ball_look() {
        const Player_Controller& human = *GameManager::player_for_shop;
        return human.Parabola_ctr->get_component<engine::MeshRenderer>()->material->name;
    }
    static bool wears(int outfit) {
        const Player_Controller& human = *GameManager::player_for_shop;
        return human.list_Clothes[outfit]->active_self() &&
               human.current_clothes == human.list_Clothes[outfit];
    }

    testsupport::TempDir data;
    engine::ScopedLogCapture log;
    std::optional<engine::World> world;
};

TEST_F(ShopInGame, PressingOwnedItemsDressesTheHumanAtOnceAndAfterARestart) {
    SaveSystem::Save_Player_items_stat(grid(27, {0, 4}), grid(9, {0, 2}));
    start();
    open_shop();
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 1));
    EXPECT_TRUE(marked(item(true, 1)));
    EXPECT_EQ(ball_look(), "Ball_01");

    press("Ball_Item_5");
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 5));
    EXPECT_FALSE(marked(item(true, 1)));
    EXPECT_FALSE(item(true, 1).selected_state);
    EXPECT_TRUE(marked(item(true, 5)));
    EXPECT_EQ(GameManager::m_Ball_skin_id, 5);
    EXPECT_EQ(ball_look(), "Ball_05");
    auto skins = SaveSystem::Load_Player_Shop();
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->Character_Skin_Id, 1);
    EXPECT_EQ(skins->Ball_Skin_Id, 5);

    // A locked item only logs its press.
    press("Ball_Item_6");
    EXPECT_EQ(GameManager::m_Ball_skin_id, 5);
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 5));
    // Each says what it is: the one in use, an owned one, a locked one's price.
    world->step(1.0f / 60);
    EXPECT_EQ(item(true, 5).m_button_text->text, "in use");
    EXPECT_EQ(item(true, 1).m_button_text->text, "owned");
    EXPECT_EQ(item(true, 6).m_button_text->text, std::to_string(item(true, 6).m_Price));

    Ui_Manager::instance->Show_Clothes_Itels();
    world->step(1.0f / 60);
    press("Clothes_Item_3");
    EXPECT_TRUE(wears(3));
    EXPECT_TRUE(marked(item(false, 3)));
    EXPECT_FALSE(marked(item(false, 1)));
    skins = SaveSystem::Load_Player_Shop();
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->Character_Skin_Id, 3);
    EXPECT_EQ(skins->Ball_Skin_Id, 5);

    start();
    EXPECT_EQ(ball_look(), "Ball_05");
    EXPECT_TRUE(wears(3));
    open_shop();
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 5));
    EXPECT_TRUE(marked(item(true, 5)));
    EXPECT_FALSE(marked(item(true, 1)));
    Ui_Manager::instance->Show_Clothes_Itels();
    world->step(1.0f / 60);
    EXPECT_EQ(Shop_Controller::selected_item_Character, &item(false, 3));
    EXPECT_TRUE(marked(item(false, 3)));
}

// Real fingers on the ball pages: a drag that snaps back selects nothing, even when it is let go
// on the item it started on; a tap selects; a long drag turns the page and selects nothing either.
TEST_F(ShopInGame, AFingerThatDragsThePagesSelectsNoItem) {
    SaveSystem::Save_Player_items_stat(grid(27, {0, 4, 9}), grid(9, {0}));
    start();
    press("Button_Consent_No"); // its veil would take every touch
    open_shop();
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60);
    const engine::Vec2 five = centre_of("Ball_Item_5");
    const float w = static_cast<float>(world->screen().width);

    finger({five, {five.x - 0.12f * w, five.y}, five});
    EXPECT_EQ(Shop_Controller::instance->active_container_id, 0);
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 1));
    EXPECT_EQ(centre_of("Ball_Item_5"), five) << "snapped back";

    finger({five});
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 5));

    const engine::Vec2 one = centre_of("Ball_Item_1");
    finger({one, {one.x - 0.3f * w, one.y}});
    EXPECT_EQ(Shop_Controller::instance->active_container_id, 1);
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 5));
    finger({centre_of("Ball_Item_10")});
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 10));
}

// An edited or outdated "/shop.dt": the player keeps its first dress, nothing shows as selected.
TEST_F(ShopInGame, ASavedSelectionNoItemCarriesSelectsNothingAndIsLoggedOnce) {
    SaveSystem::Save_Player_Shop(42, 77);
    start();
    open_shop();
    Ui_Manager::instance->Show_Clothes_Itels();
    world->step(1.0f / 60);
    EXPECT_EQ(Shop_Controller::selected_item_ball, nullptr);
    EXPECT_EQ(Shop_Controller::selected_item_Character, nullptr);
    EXPECT_FALSE(marked(item(true, 1)));
    EXPECT_EQ(ball_look(), "Ball_00") << "the ball keeps the look it was built with";
    int ball_lines = 0, outfit_lines = 0;
    for (const auto& line : log->lines()) {
        ball_lines += line.text == "shop: the saved ball 77 is not in the catalogue; nothing is selected";
        outfit_lines += line.text == "shop: the saved outfit 42 is not in the catalogue; nothing is selected";
    }
    EXPECT_EQ(ball_lines, 1);
    EXPECT_EQ(outfit_lines, 1);

    // Pressing an owned item then selects it without anything to deselect.
    Ui_Manager::instance->show_Balls_Items();
    world->step(1.0f / 60);
    press("Ball_Item_1");
    EXPECT_EQ(Shop_Controller::selected_item_ball, &item(true, 1));
    EXPECT_EQ(ball_look(), "Ball_01");
    const auto skins = SaveSystem::Load_Player_Shop();
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->Character_Skin_Id, 42);
    EXPECT_EQ(skins->Ball_Skin_Id, 1);
}

} // namespace
