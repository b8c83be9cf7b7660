// The `dump` of scenario scripts: the flow's state, the level, the caption and every player, as JSON.
#include "app/dump.h"

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "flow/World_Level_Controller.h"
#include "platform/anim/animator.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "platform/world.h"
#include "players/Player_Controller.h"
#include "score/Player_Ui_Manager.h"

namespace app {

namespace {

nlohmann::json state_name(const Game_Base_State* s) {
    return s ? nlohmann::json(s->name()) : nlohmann::json();
}

nlohmann::json player_dump(int id, I_Player* p) {
    nlohmann::json j;
    j["id"] = id;
    auto* pc = dynamic_cast<Player_Controller*>(p);
    if (!pc) return j;
    j["main"] = pc->m_isMainPlayer;
    j["active"] =
        pc->player_parent ? pc->player_parent->active_in_hierarchy() : pc->object().active_in_hierarchy();
    j["score"] = pc->Score_count;
    j["streak"] = pc->effect_multi;
    j["can_shoot"] = pc->m_MainPlayer_CanShoot;
    const engine::Vec3 at = pc->transform().position();
    j["position"] = {at.x, at.y, at.z};
    j["anim_state"] = pc->anim ? nlohmann::json(pc->anim->current_state_name()) : nlohmann::json();
    if (!pc->m_isMainPlayer && pc->m_Player_Ui_Manager && pc->m_Player_Ui_Manager->Floating_Name)
        j["name"] = pc->m_Player_Ui_Manager->Floating_Name->text;
    return j;
}

} // namespace

nlohmann::json make_dump(engine::World& world) {
    nlohmann::json d;
    d["frame"] = world.time().frame_count;
    d["time"] = world.time().time;
    d["state"] = state_name(GameManager::Current_State);
    d["previous_state"] = state_name(GameManager::Previous_State);
    d["next_state"] = state_name(GameManager::Next_State);
    d["level"] = GameManager::m_Level_Id;
    d["sub_level"] = GameManager::m_Sub_Level_Id;
    const World_Level_Controller* caption = World_Level_Controller::instance;
    d["caption"] = caption && caption->Level_N ? nlohmann::json(caption->Level_N->text) : nlohmann::json();
    d["winner_game"] = GameManager::WinnerGame;
    d["winner_id"] = GameManager::Winner_Id;
    nlohmann::json players = nlohmann::json::array();
    // The list only grows while the scene lives, so its index is the player id.
    for (size_t i = 0; i < GameManager::Players_Instances.size(); ++i)
        players.push_back(player_dump(static_cast<int>(i), GameManager::Players_Instances[i]));
    d["players"] = players;
    return d;
}

} // namespace app
