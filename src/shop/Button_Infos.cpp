// One item button of a shop page: shows its item locked, owned or selected, and puts an owned item to use.
#include "shop/Button_Infos.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "players/Player_Controller.h"
#include "save/SaveSystem.h"
#include "shop/Shop_Controller.h"

void Button_Infos::on_create() {
    m_button = get_component<engine::Button>();
}

void Button_Infos::on_start() {
    if (img_item) {
        img_item->picture = m_img;
        img_item->color = m_Owned ? NormalImage : blackedImage;
    }
    if (m_button) m_button->on_click.add(this, &Button_Infos::taskOnclick);

    switch (Items_Type) {
    case Items_Shop::charachters:
        selected_state = m_Item_Id == GameManager::m_character_skin_id;
        if (selected_state) Shop_Controller::selected_item_Character = this;
        break;
    case Items_Shop::ball:
        selected_state = m_Item_Id == GameManager::m_Ball_skin_id;
        if (selected_state) Shop_Controller::selected_item_ball = this;
        break;
    default:
        show_label();
        return;
    }
    show_marker(selected_state);
    show_label();
}

void Button_Infos::show_label() {
    if (!m_button_text) return;
    m_button_text->text = !m_Owned ? std::to_string(m_Price) : selected_state ? "in use" : "owned";
}

void Button_Infos::on_destroy() {
    if (Shop_Controller::selected_item_ball == this) Shop_Controller::selected_item_ball = nullptr;
    if (Shop_Controller::selected_item_Character == this) Shop_Controller::selected_item_Character = nullptr;
}

void Button_Infos::show_marker(bool selected) {
    if (img_Selected) img_Selected->object().set_active(selected);
    if (img_Deselected) img_Deselected->object().set_active(!selected);
}

void Button_Infos::Fucus_Button(bool state) {
    show_marker(state);
}

void Button_Infos::changevisual_selected(bool state) {
    show_marker(state);
    show_label();
}

void Button_Infos::unlock_Item() {
    if (img_item) {
        img_item->picture = m_img;
        img_item->color = NormalImage;
    }
    show_marker(false);
}

// Pressing the item already in use keeps it selected and saves again.
void Button_Infos::taskOnclick() {
    if (m_Owned) {
        Player_Controller* human = GameManager::player_for_shop;
        Button_Infos** selection = nullptr;
        switch (Items_Type) {
        case Items_Shop::charachters:
            GameManager::m_character_skin_id = m_Item_Id;
            if (human) human->change_clothes(m_Item_Id);
            selection = &Shop_Controller::selected_item_Character;
            break;
        case Items_Shop::ball:
            GameManager::m_Ball_skin_id = m_Item_Id;
            if (human) human->changeBall_Mats(m_Item_Id);
            selection = &Shop_Controller::selected_item_ball;
            break;
        default:
            return;
        }
        if (Button_Infos* previous = *selection) {
            previous->selected_state = false;
            previous->changevisual_selected(false);
        }
        *selection = this;
        selected_state = true;
        SaveSystem::Save_Player_Shop(GameManager::m_character_skin_id, GameManager::m_Ball_skin_id);
        show_marker(true);
        show_label();
    }
    engine::log::info("here's a click");
}
