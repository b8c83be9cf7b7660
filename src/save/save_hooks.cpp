// Where the save records reach the game manager, the coin manager and the shop controller.
#include "save/save_hooks.h"

namespace save {

std::function<std::pair<int, int>()> SaveHooks::current_level;
std::function<void(const std::string& text)> SaveHooks::set_coins_text;
std::function<void(IntGridRef ball_dic, IntGridRef clothes_dic)> SaveHooks::install_item_grids;

void SaveHooks::clear() {
    current_level = nullptr;
    set_coins_text = nullptr;
    install_item_grids = nullptr;
}

} // namespace save
