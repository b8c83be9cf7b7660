// The UI manager: the game's screens as lists of UI objects, the shop's openings and pages, the
// first-play tutorials, the name field, the normal mode's score marks, and quitting.
//
// Sections: lifecycle · name field · tutorials · the shop · score marks · lists and quitting
#include "ui/Ui_Manager.h"

#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/Player_Controller.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "support/Match_Port.h"

namespace {

constexpr std::string_view kNameKey = "Name";
constexpr std::string_view kNoName = "Your Name";
const engine::Vec3 kShopParentPlace{0.0f, 25.0f, 0.0f};
const engine::Vec3 kBallInShop{0.0f, 0.4f, 0.0f};
const engine::Vec3 kBallPutAway{0.0f, -2.0f, 0.0f};

void set_active(engine::SceneObject* o, bool active) {
    if (o) o->set_active(active);
}

void set_interactable(engine::Button* button, bool interactable) {
    if (button) button->set_interactable(interactable);
}

engine::SceneObject* object_of(engine::Transform* t) {
    return t ? &t->object() : nullptr;
}

// The shop shows the human player's ball and dresses the human player: neither exists in the
// first frames, before the spawn points have built everybody, and a shop button pressed then
// does nothing.
Match_Port* shop_can_open() {
    Match_Port* match = Match_Port::current();
    if (!match || !match->screens_ready() || !Match_Port::player_for_shop || !match->shop_views().ball)
        return nullptr;
    return match;
}

} // namespace

// ---- lifecycle ----

void Ui_Manager::on_create() {
    instance = this;
    Match_Port::shop_flag = &isShop;
}

// The score rows and the name field may be absent where a scene is built without them (tools,
// other folders' tests).
void Ui_Manager::on_start() {
    if (Players_Score)
        m_Single_Player_Score = Players_Score->get_components_in_children<Single_Player_Score>();
    if (yourName) {
        const std::string saved = engine::Preferences::instance().get_string(kNameKey, "");
        yourName->set_text(saved.empty() ? std::string(kNoName) : saved);
    }
}

void Ui_Manager::on_destroy() {
    if (instance == this) instance = nullptr;
    if (Match_Port::shop_flag == &isShop) Match_Port::shop_flag = nullptr;
}

// ---- name field ----

// The name is the player's own text: stored and shown as it was typed, never read as markup.
void Ui_Manager::onYourName_change() {
    if (!yourName) return;
    engine::Preferences::instance().set_string(kNameKey, yourName->text());
}

// ---- tutorials ----

void Ui_Manager::Show_Tutorials(int id) {
    id_actif = id;
    Tutorials[static_cast<size_t>(id)]->set_active(true);
}

// The mode's flag was written when its panel showed, so entering the state again starts play.
// Only the panel on show closes: a second tap on its button, after it closed, would enter the
// state a second time and start play twice.
void Ui_Manager::tutorial_Done() {
    engine::SceneObject* panel = Tutorials[static_cast<size_t>(id_actif)];
    Match_Port* match = Match_Port::current();
    if (!panel->active_self() || !match || !match->screens_ready()) return;
    engine::log::info("should enter state");
    panel->set_active(false);
    match->enter_again();
}

// ---- the shop ----

void Ui_Manager::Shop_MainMenu_UI(int x) {
    if (x != 0) {
        // The menu's shop button, while the menu is on show: not in the 0.1 s after a start.
        Match_Port* match = shop_can_open();
        if (!match || !match->on_show(Match_Port::Screen::menu)) return;
        isShop = true;
        // One wait at a time: a second opening replaces the first one's.
        stop_routine(reward_wait_);
        reward_wait_ = start_routine(waitFor_Reward_Loaded());
        match->hide_rivals_for_shop(true);
        set_Ball_camera_shop();
        Show_Shop_UI();
        return;
    }
    // The shop's back button, while the shop is on show.
    Match_Port* match = Match_Port::current();
    if (!match || !match->on_show(Match_Port::Screen::shop)) return;
    isShop = false;
    stop_routine(reward_wait_);
    reward_wait_ = {};
    set_reward_buttons(false);
    match->hide_rivals_for_shop(false);
    Hide_Shop_UI();
    match->back_from_shop();
}

void Ui_Manager::Shop_GameOver_ui() {
    // The result screens' shop button, while the screen is on show: not once a collect, a replay
    // or the way home has it leaving.
    Match_Port* match = shop_can_open();
    if (!match || !match->result_on_show()) return;
    // Coins won and not yet collected are paid before the shop opens, as the way home pays them:
    // the way back from the shop leads home without passing the win screen again.
    if (match->showing(Match_Port::Screen::win) && Score_Manager::instance)
        Score_Manager::instance->backHome_AddScore();
    isShop = true;
    // FREE COINS come with an advert whichever way the shop was opened.
    stop_routine(reward_wait_);
    reward_wait_ = start_routine(waitFor_Reward_Loaded());
    match->result_to_shop();
    set_Ball_camera_shop();
    Show_Shop_UI();
}

// The ball rests above its parent's origin, where the shop camera looks, and stays without
// gravity until the next match puts it back in play.
void Ui_Manager::set_Ball_camera_shop() {
    Match_Port* match = Match_Port::expect("the shop's ball view");
    if (!match || !match->shop_views().ball) return;
    const Match_Port::Shop_Views views = match->shop_views();
    engine::Transform& ball = *views.ball;
    ball.set_local_position(kBallInShop);
    ball.set_local_rotation(engine::quat::identity);
    if (auto* body = ball.object().get_component<engine::Rigidbody>()) body->set_use_gravity(false);
    ball.object().set_active(true);
    if (Camera_Follow* rig = Camera_Follow::instance) {
        engine::SceneObject* look = object_of(views.ball_look_at);
        rig->Change_Camera(rig->ShopBall, look, look);
    }
}

void Ui_Manager::Show_Shop_UI() {
    Match_Port* match = Match_Port::expect("opening the shop");
    if (!match) return;
    match->go_to(Match_Port::Screen::shop);
    if (shop_Parent) shop_Parent->transform().set_local_position(kShopParentPlace);
    set_shop_page(kShopBalls);
}

void Ui_Manager::Hide_Shop_UI() {
    Match_Port* match = Match_Port::expect("closing the shop");
    if (!match) return;
    match->go_to(Match_Port::Screen::menu);
    if (Camera_Follow* rig = Camera_Follow::instance; rig && Match_Port::player_for_shop)
        rig->Change_Camera(rig->Game, nullptr, Match_Port::player_for_shop->headTarget);
    if (engine::Transform* ball = match->shop_views().ball) ball->set_local_position(kBallPutAway);
    for (engine::SceneObject* pages : shop_pages)
        set_active(pages, false);
    set_shop_tabs(kShopBalls);
}

// The page buttons belong to the shop on show: pressed as it slides away, they would turn the
// camera to the shop's views in the middle of the menu.
void Ui_Manager::show_Balls_Items() {
    const Match_Port* match = Match_Port::current();
    if (!match || !match->on_show(Match_Port::Screen::shop)) return;
    if (Camera_Follow* rig = Camera_Follow::instance) {
        engine::SceneObject* look = object_of(match->shop_views().ball_look_at);
        rig->Change_Camera(rig->ShopBall, look, look);
    }
    set_shop_page(kShopBalls);
}

void Ui_Manager::Show_Clothes_Itels() {
    const Match_Port* match = Match_Port::current();
    if (!match || !match->on_show(Match_Port::Screen::shop)) return;
    if (Camera_Follow* rig = Camera_Follow::instance) {
        const Match_Port::Shop_Views views = match->shop_views();
        rig->Change_Camera(rig->ShopCharacter, object_of(views.character_look_at),
                           object_of(views.character_head));
    }
    set_shop_page(kShopClothes);
}

// The button of the page on screen is the one that cannot be pressed. A scene without a shop has
// no pages to switch.
void Ui_Manager::set_shop_page(size_t kind) {
    for (size_t k = 0; k < shop_pages.size(); ++k)
        set_active(shop_pages[k], k == kind);
    set_shop_tabs(kind);
}

void Ui_Manager::set_shop_tabs(size_t kind) {
    engine::Button* const tabs[] = {balls_Button, Clothes_Button};
    for (size_t k = 0; k < std::size(tabs); ++k)
        set_interactable(tabs[k], k != kind);
}

void Ui_Manager::set_reward_buttons(bool active) {
    for (engine::SceneObject* button : Reward_shop_Button)
        button->set_active(active);
}

engine::Routine Ui_Manager::waitFor_Reward_Loaded() {
    while (!(rewarded_ad_loaded && rewarded_ad_loaded())) {
        engine::log::info("SHOP     waiting For reward ads to be loaded thank you");
        co_await WaitForSec;
    }
    set_reward_buttons(true);
}

// ---- score marks ----

// Every mark of every row is present and blank while a normal match runs; the mode lights a mark
// by enabling its image.
void Ui_Manager::Scoring_Panel(bool stat) {
    if (!Game_Ui_Normal.empty())
        if (auto* panel = Game_Ui_Normal[0]->get_component<engine::Image>()) panel->set_enabled(stat);
    for (Single_Player_Score* row : m_Single_Player_Score)
        for (engine::Image* mark : row->score_Image) {
            mark->set_enabled(false);
            mark->object().set_active(stat);
        }
}

// ---- lists and quitting ----

void Ui_Manager::Lists_E_D(const std::vector<engine::SceneObject*>& list_to_E,
                           const std::vector<engine::SceneObject*>& list_To_D) {
    for (engine::SceneObject* o : list_To_D)
        o->set_active(false);
    for (engine::SceneObject* o : list_to_E)
        o->set_active(true);
}

// The frame loop ends after this frame; on a phone the system would close the application.
void Ui_Manager::Quit() {
    // The menu's quit button, while the menu is on show (not as it slides away behind a start).
    if (const Match_Port* match = Match_Port::current(); match && !match->on_show(Match_Port::Screen::menu))
        return;
    world().request_quit();
}
