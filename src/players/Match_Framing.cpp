// The play view's framing points, refreshed every frame from the players and the target.
#include "players/Match_Framing.h"

#include "hazards/moveTarget.h"
#include "platform/camera/virtual_camera.h"
#include "players/Player_Controller.h"
#include "support/I_Player.h"
#include "support/Match_Port.h"

void Match_Framing::on_update() {
    if (!view) return;
    std::vector<engine::Vec3>& points = view->keep_in_view;
    points.clear();
    for (I_Player* p : Match_Port::Players_Instances) {
        Player_Controller* player = p ? p->as_controller() : nullptr;
        // Hidden opponents (the bonus round, the shop) are not part of the picture.
        if (!player || !player->player_parent || !player->player_parent->active_in_hierarchy()) continue;
        const engine::Vec3 feet = player->transform().position();
        points.push_back(feet);
        points.push_back(feet + engine::Vec3{0.0f, name_height, 0.0f});
    }
    if (moveTarget* mark = moveTarget::instance; mark && !mark->object().destroyed())
        points.push_back(mark->transform().position() + engine::Vec3{0.0f, target_height, 0.0f});
}
