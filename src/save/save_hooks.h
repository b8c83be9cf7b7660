// Where the save records reach the game manager, the coin manager and the shop controller.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "save/int_grid.h"

namespace save {

// The save folder sits below the components it serves, so those components plug themselves in
// here in their creation step (and unplug in their destroy step). An empty hook means that
// component is not in the scene, and the save system then leaves it alone.
class SaveHooks {
public:
    // GameManager::m_Level_Id and m_Sub_Level_Id, for Player_Data_Levels().
    static std::function<std::pair<int, int>()> current_level;
    // Score_Manager.instance.coins_Count_text: the balance display's text.
    static std::function<void(const std::string& text)> set_coins_text;
    // Shop_Controller.instance.ball_dic and clothes_dic: the shop's live ownership grids.
    static std::function<void(IntGridRef ball_dic, IntGridRef clothes_dic)> install_item_grids;

    static void clear();
};

} // namespace save
