// A spawn point: when it starts, it builds the character of the player that stands there.
#include "players/Player_start.h"

namespace {
// The player root stands one unit behind its spawn point, towards the player's own side.
const engine::Vec3 kPlayerRootLocal{0.0f, 0.0f, -1.0f};
} // namespace

void Player_start::on_start() {
    const size_t index = start_main_palyer ? static_cast<size_t>(id_Item) : 0;
    if (id_Item < 0 || index >= players_prefabs.size() || !players_prefabs[index].valid()) return;
    engine::SceneObject& root = scene().instantiate(players_prefabs[index], &object());
    root.transform().set_local_position(kPlayerRootLocal);
}
