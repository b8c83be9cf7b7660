// A player's look: identity on the opponents' overhead display and body, a random body for the human.
#include "score/Player_Ui_Manager.h"

#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text3d.h"
#include "support/Match_Port.h"

void Player_Ui_Manager::Set_Player_Visual(const Player_OBject& random_Player, bool ismainP, bool /*Reset*/,
                                          engine::MeshRenderer* mesh) {
    if (ismainP) return;
    if (Player_OverHead) Player_OverHead->world_camera = engine::Camera::main(scene());
    if (Player_Flag) Player_Flag->picture = random_Player.Flag_Sprite;
    if (Floating_Name) Floating_Name->text = random_Player.Player_name;
    if (mesh) mesh->material = random_Player.mats;
}

void Player_Ui_Manager::Set_Player_Visual(bool ismainP, bool Reset, engine::MeshRenderer* mesh) {
    if (!ismainP || Reset) return;
    if (Player_OverHead) Player_OverHead->object().set_active(false);
    // The same body every start, and never an opponent's: the player knows itself at a glance.
    if (human_body) {
        if (mesh) mesh->material = human_body;
        return;
    }
    // Without a manager or identities there is nothing to draw the body from: keep the template's.
    const Match_Port* match = Match_Port::current();
    if (!match || match->identities().empty()) return;
    const std::vector<Player_OBject>& identities = match->identities();
    const int pick = engine::random::range(0, static_cast<int>(identities.size()));
    if (mesh) mesh->material = identities[static_cast<size_t>(pick)].mats;
}
