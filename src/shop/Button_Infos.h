// One item button of a shop page: shows its item locked, owned or selected, and puts an owned item to use.
#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/core/picture.h"
#include "platform/scene/component.h"
#include "shop/Shop_Kinds.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// The shop controller fills the item fields and activates the button; its start step then
// paints it. Exactly one of the two markers is shown at any time: img_Selected while the item is
// in use or highlighted by a draw, img_Deselected otherwise.
class Button_Infos : public engine::Component {
public:
    int m_Item_Id = 0;
    Items_Shop Items_Type = Items_Shop::ball;
    bool m_Owned = false;
    int m_Price = 0;
    std::shared_ptr<const engine::PictureSource> m_img;
    engine::Button* m_button = nullptr; // found on creation

    // ---- configured ----
    engine::Text* m_button_text = nullptr;                 // the price, "owned" or "in use"
    engine::Image* img_item = nullptr;                     // the item's picture
    engine::Image* img_Selected = nullptr;                 // the in-use / highlighted marker
    engine::Image* img_Deselected = nullptr;               // the marker otherwise
    engine::Color blackedImage{0.28f, 0.28f, 0.34f, 1.0f}; // tint of a locked item's picture
    engine::Color NormalImage = engine::colors::white;     // tint of an owned item's picture

    bool selected_state = false;

    void Fucus_Button(bool state);
    void changevisual_selected(bool state);
    void unlock_Item();
    // A locked item shows its price, an owned one "owned", the one in use "in use".
    void show_label();
    void taskOnclick();

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    void show_marker(bool selected);
};
