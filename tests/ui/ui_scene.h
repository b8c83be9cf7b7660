// A small game scene for the UI tests: the screens, the shop frame, the tutorial panels, the score
// rows, the camera rig, the coin manager, a real human player with its ball and two stand-in
// opponents, built the way the content builder wires them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "players/Player_start.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "shop/Shop_Controller.h"
#include "support/I_Player.h"
#include "support/game_world.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"
#include "ui/tuto_Normal.h"

namespace uitest {

inline engine::Routine no_routine() {
    co_return;
}

// Registers in its creation step as a real player does; hides and shows its own object.
class StandInOpponent : public engine::Component, public I_Player {
public:
    int resets = 0; // Player_Reset calls: each brings a real opponent a new identity

    void Control_Start(engine::Vec2) override {}
    void Control_Move(engine::Vec2) override {}
    void Control_End(engine::Vec2) override {}
    int R_score_Count() override { return 0; }
    engine::Routine new_Round_Shoot() override { return no_routine(); }
    engine::Routine Set_Players() override { return no_routine(); }
    void Player_Reset() override { ++resets; }
    void Ball_Reset() override {}
    engine::Routine Checking_For_In_target() override { return no_routine(); }
    bool is_MainPlayer() override { return false; }
    bool MainPlayer_CanShoot(bool c) override { return c; }
    engine::Routine AI_Shoot() override { return no_routine(); }
    engine::Routine Player_End_Result(int) override { return no_routine(); }
    void new_game() override {}
    void GameOver_To_ShopUi() override { object().set_active(false); }
    void win_to_mainmenu() override {}
    // The flag goes straight to set_active, so Hide(false) hides the object and Hide(true) shows
    // it.
    void Hide(bool state) override { object().set_active(state); }
    engine::SceneObject* r_GameObject() override { return &object(); }

protected:
    // Players_Instances is filled in creation order, and opponent(id) uses that position as its
    // index. Changing the order in which players are created changes whom the tests reach under 0
    // and 2.
    void on_create() override { GameManager::Players_Instances.push_back(this); }
};

// The name is captured by value, so the template can still build its object after the argument is
// gone. What it builds is an empty object carrying that name, enough for levels whose content no
// UI test looks at.
inline engine::Template named_template(const std::string& name) {
    return engine::Template(
        name, [name](engine::Scene& s) -> engine::SceneObject& { return s.create_object(name); });
}

// The human player's hierarchy as the character template builds it: the character, and the ball
// with its look-at point, under one root.
inline engine::SceneObject& build_human(engine::Scene& s) {
    engine::SceneObject& root = s.create_object("human");
    s.create_object("character", &root).add_component<Player_Controller>();
    engine::SceneObject& ball = s.create_object("ball", &root);
    ball.set_tag("Ball");
    ball.add_component<engine::Rigidbody>();
    ball.add_component<engine::SphereCollider>().set_radius(0.2f);
    auto& flight = ball.add_component<ParabolaController>();
    flight.lookat = &s.create_object("ball_look_at", &ball);
    // This start differs from both places the tests check, y = 0.4 with the shop open and y = -2
    // after closing, so those checks pass only if the ball was really moved.
    ball.transform().set_local_position({0.0f, 1.0f, 0.5f});
    return root;
}

// Real spawn points, as the game has them: the second one builds the human player.
inline engine::Template spawn_template() {
    engine::Template opponent("opponent", [](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& o = s.create_object("opponent");
        o.add_component<StandInOpponent>();
        return o;
    });
    engine::Template human("human", [](engine::Scene& s) -> engine::SceneObject& { return build_human(s); });
    // Both templates are captured by value, because the locals end with this function while the
    // spawn point is built later.
    return engine::Template("spawn point", [opponent, human](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& o = s.create_object("spawn point");
        auto& start = o.add_component<Player_start>();
        // Order matters: the opponent comes first and the human second.
        start.players_prefabs = {opponent, human};
        start.id_Item = 1;
        return o;
    });
}

// The scoring test lights row 2, mark 4, so these counts can't go below 3 and 5 without that test
// indexing past the end.
constexpr int kRows = 3;
constexpr int kMarks = 5;

// Shared fixture: build() makes and wires the scene without running a frame, while start_up() also
// steps it until the human player is ready. Tests that need the players or the ball call
// start_up(); those about the first moments call build() and step for themselves.
class UiScene : public ::testing::Test {
protected:
    // The active state is set before the caller adds any component to the returned object. It is
    // the object's own state: a child made active under a hidden screen still doesn't show.
    engine::SceneObject& element(const std::string& name, engine::SceneObject* parent, bool active = true) {
        engine::SceneObject& o = scene().create_object(name, parent);
        o.set_active(active);
        return o;
    }
    engine::Button& button(const std::string& name, engine::SceneObject* parent, bool active = true) {
        return element(name, parent, active).add_component<engine::Button>();
    }
    engine::VirtualCamera& view(const char* name) {
        return scene().create_object(name).add_component<engine::VirtualCamera>();
    }

    // A fresh world with a fresh scene; the data folder (saves, preferences) stays.
    void build() {
        // restart() destroys the old world, resets the game's class-wide fields through
        // between_worlds(), then makes a new world. Without that reset, players registered by an
        // earlier build would still be listed when a test builds several times.
        world.restart();
        engine::Scene& s = scene();
        s.begin_load();
        s.create_object("canvas").set_tag("canvas");

        // The screens first: the UI manager starts before the game manager hides the play screen.
        engine::SceneObject& menu = element("MainMenu", nullptr, false);
        auto& field = element("Field_Name", &menu).add_component<engine::InputField>();
        field.text_component = &element("Field_Name_Text", &field.object()).add_component<engine::Text>();
        engine::SceneObject& normal = element("Scoring_Panel", nullptr);
        normal.add_component<engine::Image>();
        engine::SceneObject& rows = element("Players_Score", &normal);
        // Mark names repeat in every row, so Mark_0 exists three times and a search by name can't
        // pick a particular one. Tests go through the rows' score_Image lists instead. Those lists
        // aren't filled here; the manager is only handed the parent of the rows.
        for (int r = 0; r < kRows; ++r) {
            engine::SceneObject& row = element("Row_" + std::to_string(r), &rows);
            row.add_component<Single_Player_Score>();
            for (int m = 0; m < kMarks; ++m)
                element("Mark_" + std::to_string(m), &row).add_component<engine::Image>();
        }
        engine::SceneObject& timer = element("Game_Ui_Timer", nullptr, false);
        engine::SceneObject& win = element("GameWinner_Ui", nullptr, false);
        engine::SceneObject& lose = element("GameOver_Ui", nullptr, false);

        engine::SceneObject& shop = element("Shop_Ui", nullptr, false);
        engine::SceneObject& shop_parent = element("Shop_Parent", &shop);
        element("Balls_Page", &shop_parent).set_tag("Container_Parent_Balls");
        element("Clothes_Page", &shop_parent).set_tag("Container_Parent_Clothes");
        // The shop owns the two pages; with empty catalogues it builds nothing on them.
        s.create_object("Shop_Controller").add_component<Shop_Controller>();

        engine::SceneObject& tutorials = s.create_object("Tutorials");
        tutorials.add_component<Tutorials_Controller>();
        std::vector<engine::SceneObject*> panels;
        for (int i = 0; i < 3; ++i)
            panels.push_back(&element("Tutorial_" + std::to_string(i), &tutorials, false));
        auto& pages = panels[0]->add_component<tuto_Normal>();
        pages.first = {&element("Page_1", panels[0])};
        pages.seconde = {&element("Page_2", panels[0], false)};

        // This local hides the member of the same name until this->ui takes its address below.
        auto& ui = s.create_object("Ui_Manager").add_component<Ui_Manager>();
        ui.timer_txt = &element("Timer_Text", &timer, false).add_component<engine::Text>();
        ui.Max_Time = 30.0f;
        ui.Players_Score = &rows;
        ui.yourName = &field;
        ui.mainMenu_UI = {&menu};
        ui.Game_Ui_Normal = {&normal};
        ui.Game_Ui_timer = {&timer};
        ui.GameWinner_Ui = {&win};
        ui.GameOver_Ui = {&lose};
        ui.shop_Parent = &shop_parent;
        ui.Shop_Ui = {&shop};
        ui.Tutorials = panels;
        ui.balls_Button = &button("Button_Balls", &shop_parent);
        ui.Clothes_Button = &button("Button_Clothes", &shop_parent);
        // These are bare objects without a Button component: the tests only ask whether they are
        // active, and never click them.
        ui.Reward_shop_Button = {&element("Button_Reward_1", &shop_parent, false),
                                 &element("Button_Reward_2", &shop_parent, false)};
        ui.balls_Button->on_click.add(&ui, &Ui_Manager::show_Balls_Items);
        ui.Clothes_Button->on_click.add(&ui, &Ui_Manager::Show_Clothes_Itels);
        // The typed text is ignored because the manager is only told that something changed.
        // Capturing the reference binds the handler to the component itself, so it stays usable
        // after build() returns.
        field.on_value_changed.add(&ui, [&ui](const std::string&) { ui.onYourName_change(); });
        this->ui = &ui;

        engine::SceneObject& animator = s.create_object("Ui_Animation_Manager");
        auto& slides = animator.add_component<Ui_Animation_Manager>();
        slides.audio_source = &animator.add_component<engine::AudioSource>();

        rig = &s.create_object("Camera_Follow").add_component<Camera_Follow>();
        rig->Game = &view("Game");
        rig->Win = &view("Win");
        rig->ShopCharacter = &view("ShopCharacter");
        rig->ShopBall = &view("ShopBall");

        auto& coins = s.create_object("Score_Manager").add_component<Score_Manager>();
        coins.coins_Count_text = &element("Coins_Text", nullptr).add_component<engine::Text>();

        gm = &s.create_object("GameManager").add_component<GameManager>();
        // Three places, at x = -2, 0 and 2. The human takes the middle one, index 1, which is why
        // the tests ask for opponents 0 and 2.
        gm->pos = {{-2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
        gm->fading_Image = &element("Fading_Image", nullptr, false).add_component<engine::Image>();
        for (int l = 0; l < 2; ++l) {
            Levels entry{named_template("Level " + std::to_string(l)), {}};
            // Four sub-levels per level, because the mode test sets the sub-level id to each of 0
            // to 3.
            for (int sub = 0; sub < 4; ++sub)
                entry.m_sub_level.push_back(
                    named_template("Level " + std::to_string(l) + " / Sub " + std::to_string(sub)));
            gm->level_Config.push_back(entry);
        }
        gm->PlayerPrefab = spawn_template();
        // No frame has run when build() returns, so the human player isn't there yet. The test
        // that presses shop buttons too early relies on this.
        s.end_load();
    }

    // Runs frames until the human player has set itself up for the shop (or gives up).
    void start_up() {
        build();
        // Both fields are class-wide and cleared by build(), so values from an earlier round can't
        // end the wait early. The limit of 10 frames turns a broken set-up into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 10 && !(GameManager::player_for_shop && GameManager::Next_State); ++i)
            step();
        ASSERT_NE(GameManager::player_for_shop, nullptr) << "the human player never set itself up";
        ASSERT_NE(GameManager::Next_State, nullptr) << "the spawn routine never finished";
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(1.0f / 60);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, where plain truncation could lose
    // one to float error: 6.1 s gives 366.5, cut to 366 frames.
    void run_for(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::Scene& scene() { return world->scene(); }
    engine::SceneObject& get(const std::string& name) {
        engine::SceneObject* o = find_any(name);
        // Throwing names the missing object in the test's failure, and lets callers use the
        // reference without a null check.
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    // Inactive objects too: the shop's pages and the reward buttons are often off.
    engine::SceneObject* find_any(const std::string& name) {
        const engine::SceneObject* found = nullptr;
        for (engine::SceneObject* root : scene().roots())
            root->visit_children_first(true, [&](const engine::SceneObject& o) {
                // Names looked up here should be unique in the scene, since nothing tells the
                // caller that there was a second match.
                if (o.name() == name) found = &o;
                return found == nullptr;
            });
        // The visitor hands out const objects, but they belong to roots reached through non-const
        // pointers, so casting the const away is legal.
        return const_cast<engine::SceneObject*>(found);
    }
    // Asks about the whole chain of parents: a page that is itself active under a hidden Shop_Ui
    // gives false here, though active_self() gives true.
    bool active(const std::string& name) { return get(name).active_in_hierarchy(); }
    engine::SceneObject& opponent(int id) { return *GameManager::Players_Instances.at(id)->r_GameObject(); }
    // build() doesn't set hd_ball_shop, so call this only after start_up().
    engine::Transform& ball() { return *gm->hd_ball_shop; }
    int log_count(const std::string& line) {
        int n = 0;
        // Counts only entries whose whole text equals the line. Tests clear the log first to count
        // from a chosen moment.
        for (const auto& entry : log->lines())
            n += entry.text == line ? 1 : 0;
        return n;
    }

    // The data folder (saves, preferences) and the log capture last across builds.
    testsupport::GameWorld world;
    // Must stay declared after world, since members are initialised in declaration order and this
    // one calls world.log(). The pointer outlives every build because restart() keeps the same
    // capture.
    engine::LogCapture* log = &world.log();
    // These three point into the current scene. Each build() destroys what they pointed to and
    // sets them again, so copies kept from before a build must not be used.
    GameManager* gm = nullptr;
    Ui_Manager* ui = nullptr;
    Camera_Follow* rig = nullptr;
};

} // namespace uitest
