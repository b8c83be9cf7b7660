// The UI manager: the game's screens as lists of UI objects, the shop's openings and pages, the
// first-play tutorials, the name field, the normal mode's score marks, and quitting.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "support/Match_Port.h"

class Single_Player_Score;
namespace engine {
class Button;
class InputField;
class SceneObject;
class Text;
} // namespace engine

// Lives as long as the game scene. Most operations are bound to controls by the scene; the game
// states call Show_Tutorials and Scoring_Panel and take their screen lists from here.
class Ui_Manager : public engine::Component {
public:
    static inline Ui_Manager* instance = nullptr;
    // Whether a rewarded advert is loaded: the ads controller plugs itself in here when it is
    // created. With nobody plugged in (a scene without adverts) none ever is.
    static inline std::function<bool()> rewarded_ad_loaded;

    // ---- configured ----
    engine::Text* timer_txt = nullptr;            // the timed mode writes and shows it
    float Max_Time = 0.0f;                        // seconds of a timed match
    engine::SceneObject* Players_Score = nullptr; // parent of the per-player score rows
    engine::InputField* yourName = nullptr;       // the main menu's name field

    // Each game state takes its list when the game manager creates it.
    std::vector<engine::SceneObject*> mainMenu_UI;
    std::vector<engine::SceneObject*> Game_Ui_Normal; // its first element carries the scoring panel's image
    std::vector<engine::SceneObject*> Game_Ui_timer;
    std::vector<engine::SceneObject*> GameOver_Ui;
    std::vector<engine::SceneObject*> GameWinner_Ui;
    engine::SceneObject* shop_Parent = nullptr;
    std::vector<engine::SceneObject*> Shop_Ui;

    // Index 0: normal mode, 1: timed mode, 2: bonus mode; inactive until shown.
    std::vector<engine::SceneObject*> Tutorials;
    // The shop's tabs, in the order of its kinds of item: balls, outfits.
    engine::Button* balls_Button = nullptr;
    engine::Button* Clothes_Button = nullptr;
    // Exactly two: shown only while a rewarded advert is loaded.
    std::vector<engine::SceneObject*> Reward_shop_Button;

    // ---- per object ----
    // Entry i is the score row of the player with id i; found on the first frame.
    std::vector<Single_Player_Score*> m_Single_Player_Score;
    int id_actif = 0; // the tutorial panel shown last
    // True while the shop is open; the human player ignores swipes meanwhile.
    bool isShop = false;
    // The parent of each kind's shop pages, in the shop's order of kinds (balls, outfits); the
    // shop hands them over on its first frame.
    std::vector<engine::SceneObject*> shop_pages;
    engine::WaitForSeconds WaitForSec{3.0f};

    // ---- bound to controls ----
    void onYourName_change();
    void tutorial_Done();
    void Shop_MainMenu_UI(int x); // 1: the main menu's shop button, 0: the shop's back button
    void Shop_GameOver_ui();      // the shop button of the win and lose screens
    void show_Balls_Items();
    void Show_Clothes_Itels();
    void Quit();

    // ---- called by the game ----
    void Show_Tutorials(int id);
    void Scoring_Panel(bool stat);
    void set_Ball_camera_shop();
    void Show_Shop_UI();
    void Hide_Shop_UI();
    void Lists_E_D(const std::vector<engine::SceneObject*>& list_to_E,
                   const std::vector<engine::SceneObject*>& list_To_D);
    engine::Routine waitFor_Reward_Loaded();

    static void reset_statics() {
        instance = nullptr;
        Match_Port::shop_flag = nullptr;
        rewarded_ad_loaded = nullptr;
    }

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    static constexpr size_t kShopBalls = 0;
    static constexpr size_t kShopClothes = 1;
    void set_shop_page(size_t kind);
    void set_shop_tabs(size_t kind);
    void set_reward_buttons(bool active);

    engine::RoutineHandle reward_wait_;
};
