// The shop screen: entered from the main menu or a result screen, always left to the main menu.
#include "flow/Game_ShopUi_State.h"

#include <utility>

Game_ShopUi_State::Game_ShopUi_State(UiList ui) : Ui_State(std::move(ui)) {}

void Game_ShopUi_State::EnterState() {
    // FIXME(match): logs its entry.
}

void Game_ShopUi_State::Disable_UI() {
    slide_out(Ui_State);
}

void Game_ShopUi_State::enable_UI() {
    // FIXME(match): before each element slides in, m_shop_parent = Ui_Manager::instance->shop_Parent's
    // transform, placed at local (0, 25, 0).
    slide_in(Ui_State);
}
