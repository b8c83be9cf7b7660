// The shop's part of the game scene: a page parent and a draw button per kind of item, the page
// template, and the shop controller with the kinds' catalogues.
#include "content/shop_scene.h"

#include <array>
#include <string>
#include <vector>

#include "content/shop_pictures.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "score/Score_Manager.h"
#include "shop/Button_Infos.h"
#include "shop/Container_S_Controller.h"
#include "shop/Shop_Controller.h"

namespace content {

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;

// The pages fill the lower half of the portrait screen; the upper half shows the ball or the
// player through the shop's cameras.
// High enough that the draw button stays clear of the banner advert at the bottom edge.
const Vec2 kPagesAt{0.0f, -230.0f};
const Vec2 kPageSize{1080.0f, 860.0f};
constexpr float kSlot = 230.0f;
constexpr float kSlotPitch = 250.0f;
constexpr float kMarkerBorder = 14.0f;

const engine::Color kSlotPanel{0.1f, 0.12f, 0.2f, 0.95f};
const engine::Color kDeselected{0.3f, 0.34f, 0.45f, 0.9f};
const engine::Color kSelected{1.0f, 0.78f, 0.15f, 1.0f};
const engine::Color kDrawColour{0.85f, 0.35f, 0.55f, 1.0f};
// The outfit pictures dress a plain figure: the human player's shirt is drawn from the opponents'
// identities at every start, and the outfit should stand out whatever it is.
const engine::Color kFigure{0.62f, 0.66f, 0.74f, 1.0f};

SceneObject& ui_element(Scene& scene, SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject& o = scene.create_object(name, parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.size = size;
    rect.set_anchored_position(pos);
    return o;
}

engine::Image& ui_image(Scene& scene, SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                        engine::Color color) {
    auto& image = ui_element(scene, parent, name, pos, size).add_component<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& ui_text(Scene& scene, SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                      float font) {
    auto& text = ui_element(scene, parent, name, pos, size).add_component<engine::Text>();
    text.font_size = font;
    return text;
}

// One item slot: the two markers make its border, the picture and the price sit on a panel.
Button_Infos& add_slot(Scene& scene, SceneObject& page, int slot) {
    const float x = static_cast<float>(slot % 3 - 1) * kSlotPitch;
    const float y = static_cast<float>(1 - slot / 3) * kSlotPitch;
    SceneObject& o =
        ui_element(scene, &page, "Item_Slot_" + std::to_string(slot + 1), {x, y}, {kSlot, kSlot});
    o.add_component<engine::Image>().color = engine::colors::clear; // where a press lands
    o.add_component<engine::Button>();
    auto& item = o.add_component<Button_Infos>();
    item.img_Deselected = &ui_image(scene, &o, "Deselected", {0.0f, 0.0f}, {kSlot, kSlot}, kDeselected);
    item.img_Selected = &ui_image(scene, &o, "Selected", {0.0f, 0.0f}, {kSlot, kSlot}, kSelected);
    item.img_Selected->object().set_active(false);
    const float inner = kSlot - 2.0f * kMarkerBorder;
    ui_image(scene, &o, "Panel", {0.0f, 0.0f}, {inner, inner}, kSlotPanel);
    item.img_item = &ui_image(scene, &o, "Picture", {0.0f, 16.0f}, {150.0f, 150.0f}, engine::colors::white);
    item.m_button_text = &ui_text(scene, &o, "Price", {0.0f, -80.0f}, {inner, 46.0f}, 38.0f);
    item.m_button_text->color = kSelected;
    // Filled and shown by the shop controller.
    o.set_active(false);
    return item;
}

engine::Template page_template() {
    return engine::Template("Container_Item", [](Scene& scene) -> SceneObject& {
        SceneObject& page = ui_element(scene, nullptr, "Container_Item", {0.0f, 0.0f}, kPageSize);
        auto& slots = page.add_component<Container_S_Controller>();
        for (int i = 0; i < Shop_Controller::kItemsPerPage; ++i)
            slots.Childs.push_back(&add_slot(scene, page, i));
        return page;
    });
}

engine::Button& add_draw_button(Scene& scene, SceneObject& parent, const std::string& name) {
    SceneObject& o = ui_element(scene, &parent, name, {0.0f, -470.0f}, {620.0f, 130.0f});
    o.add_component<engine::Image>().color = kDrawColour;
    auto& button = o.add_component<engine::Button>();
    ui_text(scene, &o, "Label", {0.0f, 0.0f}, {600.0f, 120.0f}, 56.0f).text =
        "DRAW  " + std::to_string(Score_Manager::kDrawPrice);
    return button;
}

// The scene's part of each kind, in the shop's order of kinds: the draw button's name (scripts
// press it) and what it calls, and the catalogue with its pictures.
struct KindScene {
    const char* draw_button;
    void (Shop_Controller::*draw)();
    std::vector<Shop_Item> (*catalogue)(const GameData& d);
};

std::vector<Shop_Item> ball_catalogue(const GameData& d) {
    std::vector<Shop_Item> out;
    for (const ShopItemData& item : d.shop.balls) {
        const BallLookData& look = d.balls[static_cast<size_t>(item.Item_Id)];
        out.push_back({item.Item_Id, 0, item.Price, paint_ball_icon(look.paint, "Shop_" + look.name)});
    }
    return out;
}

std::vector<Shop_Item> outfit_catalogue(const GameData& d) {
    std::vector<Shop_Item> out;
    for (const ShopItemData& item : d.shop.outfits) {
        const OutfitData& outfit = d.outfits[static_cast<size_t>(item.Item_Id)];
        out.push_back(
            {item.Item_Id, 0, item.Price, paint_outfit_icon(outfit, kFigure, "Shop_" + outfit.name)});
    }
    return out;
}

const std::array<KindScene, kShopKinds> kKindScenes{{
    {"Button_Draw_Ball", &Shop_Controller::button_Unlock_Ball, ball_catalogue},
    {"Button_Draw_Clothes", &Shop_Controller::button_Unlock_Clothes, outfit_catalogue},
}};

SceneObject& add_page_parent(Scene& scene, SceneObject& shop, const char* tag) {
    SceneObject& parent = ui_element(scene, &shop, tag, kPagesAt, kPageSize);
    parent.set_tag(tag);
    return parent;
}

} // namespace

void add_shop(Scene& scene, SceneObject& shop, const GameAssets& assets) {
    const GameData& d = *assets.data;
    // The balls' pages show first; the others wait for their tab.
    std::array<SceneObject*, kShopKinds> pages{};
    for (size_t k = 0; k < kShopKinds; ++k) {
        pages[k] = &add_page_parent(scene, shop, kShop_Kinds[k].parent_tag);
        pages[k]->set_active(k == Shop_Controller::kBalls);
    }
    engine::Text& page_number = ui_text(scene, pages[Shop_Controller::kBalls], "Page_Indicator",
                                        {0.0f, 400.0f}, {300.0f, 56.0f}, 44.0f);
    std::array<engine::Button*, kShopKinds> draws{};
    for (size_t k = 0; k < kShopKinds; ++k)
        draws[k] = &add_draw_button(scene, *pages[k], kKindScenes[k].draw_button);

    // Stands outside the canvas: it moves its own object out of the way on its first frame.
    auto& controller = scene.create_object("Shop_Controller").add_component<Shop_Controller>();
    for (size_t k = 0; k < kShopKinds; ++k) {
        Shop_Controller::Shelf& shelf = controller.shelves[k];
        shelf.catalogue = kKindScenes[k].catalogue(d);
        shelf.draw_button = draws[k];
        controller.unlock_buttons.push_back(draws[k]);
        draws[k]->on_click.add(&controller, kKindScenes[k].draw);
    }
    controller.Container_Item_Prefab = page_template();
    controller.deadZone = d.shop.deadZone;
    controller.speed = d.shop.speed;
    controller.page_indicator = &page_number;
}

} // namespace content
