// One item button of a shop page: shows its item locked, owned or selected, and puts an owned item to use.
#include "shop/Button_Infos.h"

#include <string>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "players/Player_Controller.h"
#include "save/SaveSystem.h"
#include "shop/Shop_Controller.h"

namespace {

// An item button of no kind the shop sells (a value from nowhere) is left alone.
const Shop_Kind* kind_of(Items_Shop type) {
    // A negative value becomes a huge size_t, so the single comparison below rejects both ends of
    // the range.
    const auto row = static_cast<size_t>(type);
    return row < kShopKinds ? &kShop_Kinds[row] : nullptr;
}

// Does not check the range itself: callers must have had a non-null kind_of(type) first. The
// reference lets them replace the slot's button.
Button_Infos*& selection_of(Items_Shop type) {
    return Shop_Controller::selected_items[static_cast<size_t>(type)];
}

} // namespace

void Button_Infos::on_create() {
    m_button = get_component<engine::Button>();
}

void Button_Infos::on_start() {
    if (img_item) {
        img_item->picture = m_img;
        img_item->color = m_Owned ? NormalImage : blackedImage;
    }
    if (m_button) m_button->on_click.add(this, &Button_Infos::taskOnclick);

    const Shop_Kind* kind = kind_of(Items_Type);
    if (!kind) {
        show_label();
        return;
    }
    selected_state = m_Item_Id == *kind->id_in_use;
    // Registering here lets the next press on another button of this kind find this one and
    // deselect it.
    if (selected_state) selection_of(Items_Type) = this;
    show_marker(selected_state);
    show_label();
}

void Button_Infos::show_label() {
    if (!m_button_text) return;
    // Ownership is tested first, so a locked item shows its price whatever selected_state says.
    m_button_text->text = !m_Owned ? std::to_string(m_Price) : selected_state ? "in use" : "owned";
}

void Button_Infos::on_destroy() {
    // A slot left pointing here would make a later press write to a destroyed button.
    for (Button_Infos*& selected : Shop_Controller::selected_items)
        if (selected == this) selected = nullptr;
}

void Button_Infos::show_marker(bool selected) {
    if (img_Selected) img_Selected->object().set_active(selected);
    if (img_Deselected) img_Deselected->object().set_active(!selected);
}

// A highlight moves only the markers; selected_state and the label keep telling which item is in
// use.
void Button_Infos::Fucus_Button(bool state) {
    show_marker(state);
}

// The label follows selected_state, not the argument, so callers set selected_state first.
void Button_Infos::changevisual_selected(bool state) {
    show_marker(state);
    show_label();
}

// Changes only the looks: m_Owned stays as it is, and presses select nothing until it is true.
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
        const Shop_Kind* kind = kind_of(Items_Type);
        if (!kind) return;
        *kind->id_in_use = m_Item_Id;
        // Without a customer the choice is still recorded and saved, just not worn yet.
        if (Player_Controller* human = shop_customer()) (human->*kind->wear)(m_Item_Id);
        Button_Infos*& selection = selection_of(Items_Type);
        // The previous button may be this very one. It is then deselected first and selected again
        // below, so this order matters.
        if (Button_Infos* previous = selection) {
            previous->selected_state = false;
            previous->changevisual_selected(false);
        }
        selection = this;
        selected_state = true;
        save_selection();
        show_marker(true);
        show_label();
    }
    engine::log::info("here's a click");
}
