// The shop: builds the pages of balls and outfits from the catalogues and "/Items.dt", turns the
// ball pages on a horizontal swipe, and runs the two draws that unlock items.
#pragma once

#include <optional>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "save/Player_Data_Items.h"
#include "save/int_grid.h"
#include "shop/Balls_Shop_Object.h"
#include "shop/Clothes_Shop_Object.h"
#include "support/callbacks.h"

class Button_Infos;
namespace engine {
class Button;
class Text;
} // namespace engine

// Owns its pages, the button lists and the live ownership grids for the whole run; the pages are
// built once, in the first frames, and nothing rebuilds them. The UI manager decides which of the
// two page parents shows. Item_Shop 0 is balls and 1 outfits wherever a kind is passed as an int.
class Shop_Controller : public engine::Component {
public:
    using ButtonList = std::vector<Button_Infos*>;
    static constexpr int kItemsPerPage = 9;
    static constexpr int kBalls = 0;
    static constexpr int kClothes = 1;

    // ---- class-wide ----
    static inline Shop_Controller* instance = nullptr;
    static inline Button_Infos* selected_item_ball = nullptr;      // the ball in use
    static inline Button_Infos* selected_item_Character = nullptr; // the outfit worn

    // ---- filled while the pages are built ----
    ButtonList Ball_button;    // catalogue order
    ButtonList Clothes_button; // catalogue order
    // The locked balls, one list per ball page, so that every page of a catalogue of any size has
    // its own draw (the first three are the ones a 27-ball catalogue has).
    std::vector<ButtonList> Ball_button_non_Owned;
    ButtonList& Ball_button_non_OwnedF() { return locked_balls_of_page(0); }
    ButtonList& Ball_button_non_OwnedS() { return locked_balls_of_page(1); }
    ButtonList& Ball_button_non_OwnedT() { return locked_balls_of_page(2); }
    ButtonList Clothes_button_non_Owned;

    // ---- configured ----
    std::vector<Balls_Shop_Object> balls;     // display order
    std::vector<Clothes_Shop_Object> Clothes; // display order
    engine::Template Container_Item_Prefab;   // one page: a Container_S_Controller and nine item buttons
    float deadZone = 0.2f;                    // a swipe turns a page past this fraction of the screen width
    float speed = 1200.0f;                    // drag speed of the pages, local units per second
    // Entry 0 draws a ball, entry 1 an outfit; all of them rest while a draw runs.
    std::vector<engine::Button*> unlock_buttons;
    engine::Text* page_indicator = nullptr; // "1/3": which ball page is in view

    // ---- per object ----
    save::IntGridRef ball_dic;    // row i = (i, 1 when the ball at position i is owned)
    save::IntGridRef clothes_dic; // the same for the outfits
    std::vector<engine::SceneObject*> List_Container_balls;
    engine::SceneObject* Container_Parent_balls = nullptr;
    std::vector<engine::SceneObject*> List_Container_Clothes;
    engine::SceneObject* Container_Parent_Clothes = nullptr;
    float ItemCount_balls = 0.0f;
    float ItemCount_Clothes = 0.0f;
    int number_Of_Container_Balls = 0;
    int number_Of_Container_Clothes = 0;
    engine::Vec2 pos_joystick{0.0f};
    bool input_detected = false;
    int active_container_id = 0; // the ball page in view
    std::optional<Player_Data_Items> data_Items;
    DelVoidint m_savescore;
    Button_Infos* button_info_clothes = nullptr; // the outfit last picked by a draw
    Button_Infos* button_info_Balls = nullptr;   // the ball last picked by a draw
    bool draw_running = false;

    // ---- building the pages ----
    engine::Routine container_Object_all(std::vector<engine::SceneObject*>& list_Container, int Type_Items,
                                         engine::SceneObject* m_parent);
    int r_Number_Of_Container(const std::vector<Balls_Shop_Object>& balls_Objects);
    int r_number_of_container(const std::vector<Clothes_Shop_Object>& clothes_objects);
    void Spawn_Container(engine::Vec3 Position, std::vector<engine::SceneObject*>& objects,
                         engine::SceneObject* parent);
    engine::Routine Set_Items(std::vector<engine::SceneObject*>& list_Container, int items_Count,
                              int Type_items, engine::SceneObject* parent);
    static int pages_for(int item_count);

    // ---- paging ----
    void OnDown(engine::Vec2 pos);
    void OnMove(engine::Vec2 pos);
    void OnEnd(engine::Vec2 pos);
    void move_container(int dire);
    void move_Container_up(int dire);
    void reset_pos();
    void savescore(int x);

    // ---- the draws ----
    void button_Unlock_Ball();
    void button_Unlock_Clothes();
    engine::Routine Lottery_Button_Balls();
    engine::Routine Lottery_Button_clothes();
    void StartSequence(engine::SceneObject& t);

    // What is left to draw: the locked balls of the page in view, or every locked outfit.
    ButtonList& ball_candidates();
    // Sorted Item_Ids of the owned items of a kind, from the live grid (catalogue rows only).
    std::vector<int> owned_ids(int Type_Items) const;

    static void reset_statics();

protected:
    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;

private:
    ButtonList& locked_balls_of_page(int page);
    bool paging_allowed() const;
    float swipe_dx(engine::Vec2 pos) const;
    void load_grids();
    void refresh_draw_buttons();
    void show_page_number();
    void follow_screen_width();
    void let_go_of_press();

    float laid_out_width_ = 0.0f; // one screen width, in the pages' units, when they were placed
    engine::Routine draw(ButtonList& candidates, Button_Infos*& pick, save::IntGridRef& grid);
};
