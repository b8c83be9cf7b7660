// The shop screen: entered from the main menu or a result screen, always left to the main menu.
#pragma once

#include "flow/Game_Base_State.h"

namespace engine {
class Transform;
}

class Game_ShopUi_State : public Game_Base_State {
public:
    explicit Game_ShopUi_State(UiList ui);

    const char* name() const override { return "Game_ShopUi_State"; }
    void EnterState() override;
    void Disable_UI() override;
    void enable_UI() override;

    engine::Transform* m_shop_parent = nullptr; // the shop container, taken from the UI manager on showing
    UiList Ui_State;
};
