// The shop: builds the pages of each kind of item (balls, outfits) from its catalogue and
// "/Items.dt", turns the ball pages on a horizontal swipe, and runs the draws that unlock items.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "save/Player_Data_Items.h"
#include "save/int_grid.h"
#include "shop/Balls_Shop_Object.h"
#include "shop/Clothes_Shop_Object.h"
#include "shop/Shop_Kinds.h"
#include "support/callbacks.h"

class Button_Infos;
namespace engine {
class Button;
class Text;
} // namespace engine

// Owns its pages, the button lists and the live ownership grids for the whole run; the pages are
// built once, in the first frames, and nothing rebuilds them. Each kind of item (Shop_Kinds.h)
// has a shelf here; the fields named after balls and outfits are those two shelves' parts. The
// UI manager decides which page parent shows. Item_Shop 0 is balls and 1 outfits wherever a kind
// is passed as an int.
class Shop_Controller : public engine::Component {
public:
    using ButtonList = std::vector<Button_Infos*>;
    static constexpr int kItemsPerPage = 9;
    static constexpr int kBalls = static_cast<int>(Items_Shop::ball);
    static constexpr int kClothes = static_cast<int>(Items_Shop::charachters);

    // What the shop holds of one kind of item.
    struct Shelf {
        std::vector<Shop_Item> catalogue;      // configured: display order
        engine::Button* draw_button = nullptr; // configured: draws one of its locked items
        ButtonList buttons;                    // catalogue order
        // The locked items a draw takes from: one list for the kind, or one per page when the
        // kind draws by page (at least three then, the pages of a 27-item catalogue).
        ButtonList locked;
        std::vector<ButtonList> locked_by_page;
        save::IntGridRef grid; // row i = (i, 1 when the item at position i is owned)
        std::vector<engine::SceneObject*> pages;
        engine::SceneObject* parent = nullptr; // the tagged parent of the pages
        float item_count = 0.0f;
        int page_count = 0;
        Button_Infos* last_prize = nullptr; // the item last picked by a draw
    };
    std::array<Shelf, kShopKinds> shelves;
    Shelf& shelf(Items_Shop type) { return shelves[static_cast<size_t>(type)]; }
    const Shelf& shelf(Items_Shop type) const { return shelves[static_cast<size_t>(type)]; }

    // ---- class-wide ----
    static inline Shop_Controller* instance = nullptr;
    // The button of the item in use, one per kind (set by the buttons).
    static inline std::array<Button_Infos*, kShopKinds> selected_items{};
    static inline Button_Infos*& selected_item_ball = selected_items[kBalls];        // the ball in use
    static inline Button_Infos*& selected_item_Character = selected_items[kClothes]; // the outfit worn

    // ---- filled while the pages are built ----
    ButtonList& Ball_button = shelves[kBalls].buttons;      // catalogue order
    ButtonList& Clothes_button = shelves[kClothes].buttons; // catalogue order
    // The locked balls, one list per ball page, so that every page of a catalogue of any size has
    // its own draw (the first three are the ones a 27-ball catalogue has).
    std::vector<ButtonList>& Ball_button_non_Owned = shelves[kBalls].locked_by_page;
    ButtonList& Ball_button_non_OwnedF() { return locked_of_page(shelves[kBalls], 0); }
    ButtonList& Ball_button_non_OwnedS() { return locked_of_page(shelves[kBalls], 1); }
    ButtonList& Ball_button_non_OwnedT() { return locked_of_page(shelves[kBalls], 2); }
    ButtonList& Clothes_button_non_Owned = shelves[kClothes].locked;

    // ---- configured ----
    std::vector<Balls_Shop_Object>& balls = shelves[kBalls].catalogue;       // display order
    std::vector<Clothes_Shop_Object>& Clothes = shelves[kClothes].catalogue; // display order
    engine::Template Container_Item_Prefab; // one page: a Container_S_Controller and nine item buttons
    float deadZone = 0.2f;                  // a swipe turns a page past this fraction of the screen width
    float speed = 1200.0f;                  // drag speed of the pages, local units per second
    // Every draw button (each is also its kind's Shelf::draw_button); all of them rest while a
    // draw runs.
    std::vector<engine::Button*> unlock_buttons;
    engine::Text* page_indicator = nullptr; // "1/3": which ball page is in view

    // ---- per object ----
    save::IntGridRef& ball_dic = shelves[kBalls].grid; // row i = (i, 1 when the ball at position i is owned)
    save::IntGridRef& clothes_dic = shelves[kClothes].grid; // the same for the outfits
    std::vector<engine::SceneObject*>& List_Container_balls = shelves[kBalls].pages;
    engine::SceneObject*& Container_Parent_balls = shelves[kBalls].parent;
    std::vector<engine::SceneObject*>& List_Container_Clothes = shelves[kClothes].pages;
    engine::SceneObject*& Container_Parent_Clothes = shelves[kClothes].parent;
    float& ItemCount_balls = shelves[kBalls].item_count;
    float& ItemCount_Clothes = shelves[kClothes].item_count;
    int& number_Of_Container_Balls = shelves[kBalls].page_count;
    int& number_Of_Container_Clothes = shelves[kClothes].page_count;
    engine::Vec2 pos_joystick{0.0f};
    bool input_detected = false;
    int active_container_id = 0; // the ball page in view
    std::optional<Player_Data_Items> data_Items;
    DelVoidint m_savescore;
    Button_Infos*& button_info_clothes = shelves[kClothes].last_prize; // the outfit last picked by a draw
    Button_Infos*& button_info_Balls = shelves[kBalls].last_prize;     // the ball last picked by a draw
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
    // The draw button of a kind: one draw at a time, and only with the price of a draw.
    void button_Unlock(Items_Shop type);
    void button_Unlock_Ball() { button_Unlock(Items_Shop::ball); }
    void button_Unlock_Clothes() { button_Unlock(Items_Shop::charachters); }
    engine::Routine Lottery_Button(Items_Shop type);
    engine::Routine Lottery_Button_Balls() { return Lottery_Button(Items_Shop::ball); }
    engine::Routine Lottery_Button_clothes() { return Lottery_Button(Items_Shop::charachters); }
    void StartSequence(engine::SceneObject& t);

    // What is left to draw of a kind: the locked items of the page in view when the kind draws by
    // page, or every locked item of the kind.
    ButtonList& candidates(Items_Shop type);
    ButtonList& ball_candidates() { return candidates(Items_Shop::ball); }
    // Sorted Item_Ids of the owned items of a kind, from the live grid (catalogue rows only).
    std::vector<int> owned_ids(int Type_Items) const;

    static void reset_statics();

protected:
    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;

private:
    static ButtonList& locked_of_page(Shelf& shelf, int page);
    static int count_pages(Shelf& shelf, const std::vector<Shop_Item>& items);
    bool paging_allowed() const;
    float swipe_dx(engine::Vec2 pos) const;
    void load_grids();
    void save_grids() const;
    void refresh_draw_buttons();
    void show_page_number();
    void follow_screen_width();
    void let_go_of_press();

    float laid_out_width_ = 0.0f; // one screen width, in the pages' units, when they were placed
};
