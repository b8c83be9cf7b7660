// The shop screen: entered from the main menu or a result screen, always left to the main menu.
#include "flow/Game_ShopUi_State.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "ui/Ui_Manager.h"

Game_ShopUi_State::Game_ShopUi_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_ShopUi_State::EnterState() {
    engine::log::info("we are in the   <color=green>SHOP UI STATE</color>");
}

void Game_ShopUi_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_ShopUi_State::enable_UI() {
    // The shop root goes back to its place before every element slides in, so an element that
    // slides in under it finds its resting place where the shop expects it.
    for (engine::SceneObject* element : Ui_State) {
        if (Ui_Manager::instance && Ui_Manager::instance->shop_Parent) {
            m_shop_parent = &Ui_Manager::instance->shop_Parent->transform();
            m_shop_parent->set_local_position({0.0f, 25.0f, 0.0f});
        }
        slide_in({element});
    }
}
