// A small shop scene for the shop tests: the two page parents, a page template of nine item
// buttons, the draw buttons, the coin manager and the UI manager's shop flag, on a screen 1000
// pixels wide outside any canvas (so one screen width is 1000 local units).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/class_fields.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "save/SaveSystem.h"
#include "score/Score_Manager.h"
#include "shop/Button_Infos.h"
#include "shop/Container_S_Controller.h"
#include "shop/Shop_Controller.h"
#include "support/Object_Pooling.h"
#include "support/temp_dir.h"
#include "ui/Ui_Manager.h"

namespace shoptest {

constexpr int kScreenWidth = 1000;

inline engine::Template test_page() {
    return engine::Template("page", [](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& page = s.create_object("page");
        auto& slots = page.add_component<Container_S_Controller>();
        for (int i = 0; i < Shop_Controller::kItemsPerPage; ++i) {
            engine::SceneObject& slot = s.create_object("slot", &page);
            slot.add_component<engine::Button>();
            auto& item = slot.add_component<Button_Infos>();
            item.img_Selected = &s.create_object("Selected", &slot).add_component<engine::Image>();
            item.img_Deselected = &s.create_object("Deselected", &slot).add_component<engine::Image>();
            item.img_item = &s.create_object("Picture", &slot).add_component<engine::Image>();
            item.m_button_text = &s.create_object("Price", &slot).add_component<engine::Text>();
            // Slots start switched off, after their parts are attached, so one stays hidden until
            // other code activates it.
            slot.set_active(false);
            slots.Childs.push_back(&item);
        }
        return page;
    });
}

// Grid rows (i, owned) for `rows` items, the listed positions owned.
inline save::IntGridRef grid(int rows, std::vector<int> owned) {
    // Column 0 holds the row's own index and column 1 the owned flag: grid(3, {1}) sets rows (0,
    // unset), (1, 1), (2, unset), where unset cells keep what the IntGrid constructor gave them.
    // Listed positions must lie in 0 .. rows - 1; repeats change nothing.
    auto g = std::make_shared<save::IntGrid>(rows, 2);
    for (int i = 0; i < rows; ++i)
        g->at(i, 0) = i;
    for (int k : owned)
        g->at(k, 1) = 1;
    return g;
}

// Every class-wide field of the game, back to its first-start value.
inline void reset_all() {
    content::reset_class_fields();
}

// Tests call build() first: until then the world is empty and the scene pointers are null. open()
// then shows the shop, and step() or run_for() moves time on.
class ShopBench : public ::testing::Test {
protected:
    ShopBench() {
        engine::data_folder::set(data.str());
        engine::log::set_console(false);
        reset_all();
        // Fixed seed, so random draws repeat from run to run. build() does not seed again, so a
        // second build carries on the sequence.
        engine::random::seed(5);
    }
    ~ShopBench() override {
        // The world goes first, while its data folder is still set and the temporary directory
        // still exists; the class-wide state is then put back for the next test.
        world.reset();
        reset_all();
        engine::data_folder::set("");
        engine::log::set_console(true);
    }
    // Builds the scene and runs until every page is filled.
    void build(int ball_count = 27, int outfit_count = 9) {
        // The old world must be gone before the reset, so nothing its teardown leaves in
        // class-wide fields reaches the new one.
        world.reset();
        reset_all();
        world.emplace();
        world->screen().width = kScreenWidth;
        world->screen().height = 1780;
        engine::Scene& s = world->scene();
        s.begin_load();
        ui = &s.create_object("Ui_Manager").add_component<Ui_Manager>();
        engine::SceneObject& shop_screen = s.create_object("Shop");
        balls_parent = &s.create_object("Balls", &shop_screen);
        balls_parent->set_tag("Container_Parent_Balls");
        clothes_parent = &s.create_object("Clothes", &shop_screen);
        clothes_parent->set_tag("Container_Parent_Clothes");
        auto& coins = s.create_object("Score_Manager").add_component<Score_Manager>();
        coins.coins_Count_text = &s.create_object("Coins").add_component<engine::Text>();
        draw_ball = &s.create_object("Button_Draw_Ball").add_component<engine::Button>();
        draw_clothes = &s.create_object("Button_Draw_Clothes").add_component<engine::Button>();

        shop = &s.create_object("Shop_Controller").add_component<Shop_Controller>();
        // Numbering starts at 1 and the third value scales with it: i = 4 gives {5, 0, 50} here
        // and {5, 0, 500} for clothes.
        for (int i = 0; i < ball_count; ++i)
            shop->balls.push_back({i + 1, 0, 10 * (i + 1), nullptr});
        for (int i = 0; i < outfit_count; ++i)
            shop->Clothes.push_back({i + 1, 0, 100 * (i + 1), nullptr});
        shop->Container_Item_Prefab = test_page();
        shop->deadZone = 0.2f;
        shop->speed = 1200.0f;
        shop->unlock_buttons = {draw_ball, draw_clothes};
        // The shelves must name the same two buttons as unlock_buttons above.
        shop->shelf(Items_Shop::ball).draw_button = draw_ball;
        shop->shelf(Items_Shop::charachters).draw_button = draw_clothes;
        s.end_load();
        // A fixed wait of 12 frames (0.2 s), not a check that filling has finished.
        step(12);
    }

    // The shop on screen with its ball pages, as the UI manager leaves it.
    void open() {
        // Sets the state directly instead of going through the UI manager, then runs one frame so
        // components can react.
        ui->isShop = true;
        balls_parent->set_active(true);
        clothes_parent->set_active(false);
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(1.0f / 60);
    }
    // Adding 0.5 rounds to the nearest frame, since the cast truncates: 0.33 s is 19.8 frames and
    // runs 20, not 19.
    void run_for(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Call after build(), whose reset covers class-wide fields such as this one.
    void coins(int amount) { Score_Manager::Actual_Score = amount; }

    std::vector<float> page_xs() const {
        std::vector<float> xs;
        for (engine::SceneObject* page : shop->List_Container_balls)
            xs.push_back(page->transform().local_position().x);
        return xs;
    }
    static std::vector<int> ids(const Shop_Controller::ButtonList& buttons) {
        std::vector<int> out;
        for (const Button_Infos* b : buttons)
            out.push_back(b->m_Item_Id);
        return out;
    }
    // Reads the picture's own flag, so a mark counts even while its page or parent is hidden.
    static bool marked(const Button_Infos& b) { return b.img_Selected->object().active_self(); }
    int log_count(const std::string& line) {
        // Counts whole-line matches since the fixture was constructed, earlier builds included.
        int n = 0;
        for (const auto& entry : log->lines())
            n += entry.text == line ? 1 : 0;
        return n;
    }

    testsupport::TempDir data;
    engine::ScopedLogCapture log;
    std::optional<engine::World> world;
    // Borrowed from the scene inside world; another build() replaces them, so copies kept from
    // before it dangle.
    Ui_Manager* ui = nullptr;
    Shop_Controller* shop = nullptr;
    engine::SceneObject* balls_parent = nullptr;
    engine::SceneObject* clothes_parent = nullptr;
    engine::Button* draw_ball = nullptr;
    engine::Button* draw_clothes = nullptr;
};

} // namespace shoptest
