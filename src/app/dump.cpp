// The `dump` of scenario scripts: the flow's state, the level, the caption, every player, the coins
// and what the screens show, as JSON.
//
// Keys besides the flow and the players: `coins` (the balance), `coins_to_add` (won and not yet
// paid), `shop_open`, `tutorial` (the panel on screen: 0 normal, 1 timed, 2 bonus, -1 none),
// `timer` (the countdown's text while it shows, else null), `bonus_score` (while the bonus overlay
// shows, else null), `marks` (lit score marks by player id) and `target_direction` (-1, 0 or +1,
// as the opponents read it; 0 without a target). The shop adds `shop_page` (the ball page in
// view, from 0), `owned_balls` and `owned_clothes` (sorted owned item ids), `ball_skin` and
// `character_skin` (the ids in use), `draw_running`, `selected_ball` and `selected_clothes` (the
// ids of the buttons marked in use, null before the shop first showed them) and `worn_ball` and
// `worn_outfit` (what the human player has on: the ids of its ball look and of its outfit, null
// when it wears none).
//
// `ads`: `consent` (the stored choice's Granted, or null), `consent_panel` (shown), `banner` (on
// screen), `interstitial_loaded`, `reward_loaded`, `showing` (the format of the advert on show, or
// null), `npa` (the last request's extra, or null before any) and `requests` (count by format).
//
// `audio.recent`: the last sounds started (at most 32, oldest first), each `{clip, time, volume}`
// with the game time it started at: what a player would have heard.
#include "app/dump.h"

#include <algorithm>
#include <charconv>

#include "ads/Ads_Controller.h"
#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "platform/world.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "score/Player_Ui_Manager.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "score/bonus_ui.h"
#include "shop/Button_Infos.h"
#include "shop/Shop_Controller.h"
#include "ui/Save_Notice.h"
#include "ui/Ui_Manager.h"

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

// The overlay writes its score as digits; anything else is shown as it stands.
nlohmann::json number_or_text(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    return text;
}

// The panel on screen; at most one shows at a time.
int tutorial_on_screen(const Ui_Manager& ui) {
    for (size_t i = 0; i < ui.Tutorials.size(); ++i)
        if (ui.Tutorials[i] && ui.Tutorials[i]->active_in_hierarchy()) return static_cast<int>(i);
    return -1;
}

// Lit marks by player id; a row lights a mark by enabling its image.
nlohmann::json lit_marks(const Ui_Manager& ui) {
    nlohmann::json marks = nlohmann::json::array();
    for (const Single_Player_Score* row : ui.m_Single_Player_Score) {
        int lit = 0;
        for (const engine::Image* mark : row->score_Image)
            if (mark->enabled()) ++lit;
        marks.push_back(lit);
    }
    return marks;
}

template <class Want> void add_screens(nlohmann::json& d, const Want& want) {
    if (want("coins")) d["coins"] = Score_Manager::Actual_Score;
    if (want("coins_to_add")) d["coins_to_add"] = Score_Manager::Score_to_Add;
    const Ui_Manager* ui = Ui_Manager::instance;
    if (want("shop_open")) d["shop_open"] = ui && ui->isShop;
    if (want("tutorial")) d["tutorial"] = ui ? tutorial_on_screen(*ui) : -1;
    const engine::Text* timer = ui ? ui->timer_txt : nullptr;
    if (want("timer"))
        d["timer"] =
            timer && timer->object().active_in_hierarchy() ? nlohmann::json(timer->text) : nlohmann::json();
    const bonus_ui* bonus = bonus_ui::instance;
    if (want("bonus_score"))
        d["bonus_score"] = bonus && bonus->object().active_in_hierarchy() && bonus->score_bonus
                               ? number_or_text(bonus->score_bonus->text)
                               : nlohmann::json();
    if (want("marks")) d["marks"] = ui ? lit_marks(*ui) : nlohmann::json::array();
    if (want("target_direction"))
        d["target_direction"] = moveTarget::instance ? moveTarget::instance->direction : 0;
    if (want("save_notice")) {
        const std::string notice = Save_Notice::instance ? Save_Notice::instance->showing() : std::string();
        d["save_notice"] = notice.empty() ? nlohmann::json() : nlohmann::json(notice);
    }
}

nlohmann::json id_of(const Button_Infos* button) {
    return button ? nlohmann::json(button->m_Item_Id) : nlohmann::json();
}

template <class T> nlohmann::json index_in(const std::vector<T>& list, const T& item) {
    const auto at = std::find(list.begin(), list.end(), item);
    return item && at != list.end() ? nlohmann::json(at - list.begin()) : nlohmann::json();
}

void add_shop(nlohmann::json& d) {
    const Shop_Controller* shop = Shop_Controller::instance;
    d["shop_page"] = shop ? shop->active_container_id : 0;
    d["owned_balls"] = shop ? shop->owned_ids(Shop_Controller::kBalls) : std::vector<int>{};
    d["owned_clothes"] = shop ? shop->owned_ids(Shop_Controller::kClothes) : std::vector<int>{};
    d["ball_skin"] = GameManager::m_Ball_skin_id;
    d["character_skin"] = GameManager::m_character_skin_id;
    d["draw_running"] = shop && shop->draw_running;
    d["selected_ball"] = id_of(Shop_Controller::selected_item_ball);
    d["selected_clothes"] = id_of(Shop_Controller::selected_item_Character);
    const Player_Controller* human = GameManager::player_for_shop;
    const engine::MeshRenderer* ball =
        human && human->Parabola_ctr ? human->Parabola_ctr->get_component<engine::MeshRenderer>() : nullptr;
    d["worn_ball"] = human && ball ? index_in(human->list_ball_materials, ball->material) : nlohmann::json();
    // Outfits 0 and 1 are worn as nothing: the player keeps one of them in hand, switched off.
    const bool dressed = human && human->current_clothes && human->current_clothes->active_self();
    d["worn_outfit"] = dressed ? index_in(human->list_Clothes, human->current_clothes) : nlohmann::json();
}

nlohmann::json ads_dump() {
    nlohmann::json a;
    const Ads_Controller* ads = Ads_Controller::instance;
    a["consent"] = ads && ads->gdprData ? nlohmann::json(ads->gdprData->Granted) : nlohmann::json();
    a["consent_panel"] = ads && ads->consent_panel_shown();
    a["banner"] = ads && ads->banner_shown();
    a["interstitial_loaded"] = ads && ads->interstitial_is_loaded();
    a["reward_loaded"] = ads && ads->reward_is_loaded();
    // Only our stand-in says what it has on screen; a real network keeps that to itself.
    const auto network = engine::sdk::TestAdNetwork::current();
    const auto on_show = network ? network->showing() : std::nullopt;
    a["showing"] = on_show ? nlohmann::json(engine::sdk::to_string(on_show->format)) : nlohmann::json();
    a["npa"] = ads && !ads->last_npa().empty() ? nlohmann::json(ads->last_npa()) : nlohmann::json();
    nlohmann::json requests = nlohmann::json::object();
    for (const char* format : {"banner", "interstitial", "rewarded"})
        requests[format] = 0;
    if (ads)
        for (const auto& [format, count] : ads->requests_made())
            requests[format] = count;
    a["requests"] = requests;
    return a;
}

nlohmann::json audio_dump(engine::World& world) {
    nlohmann::json recent = nlohmann::json::array();
    for (const engine::StartedSound& s : world.service<engine::AudioSystem>().recent())
        recent.push_back({{"clip", s.clip}, {"time", s.time}, {"volume", s.volume}});
    nlohmann::json a;
    a["recent"] = recent;
    return a;
}

} // namespace

nlohmann::json make_dump(engine::World& world, std::string_view only) {
    auto want = [only](std::string_view key) { return only.empty() || only == key; };
    nlohmann::json d;
    if (want("frame")) d["frame"] = world.time().frame_count;
    if (want("time")) d["time"] = world.time().time;
    if (want("state")) d["state"] = state_name(GameManager::Current_State);
    if (want("previous_state")) d["previous_state"] = state_name(GameManager::Previous_State);
    if (want("next_state")) d["next_state"] = state_name(GameManager::Next_State);
    if (want("level")) d["level"] = GameManager::m_Level_Id;
    if (want("sub_level")) d["sub_level"] = GameManager::m_Sub_Level_Id;
    const World_Level_Controller* caption = World_Level_Controller::instance;
    if (want("caption"))
        d["caption"] =
            caption && caption->Level_N ? nlohmann::json(caption->Level_N->text) : nlohmann::json();
    if (want("winner_game")) d["winner_game"] = GameManager::WinnerGame;
    if (want("winner_id")) d["winner_id"] = GameManager::Winner_Id;
    if (want("players")) {
        nlohmann::json players = nlohmann::json::array();
        // The list only grows while the scene lives, so its index is the player id.
        for (size_t i = 0; i < GameManager::Players_Instances.size(); ++i)
            players.push_back(player_dump(static_cast<int>(i), GameManager::Players_Instances[i]));
        d["players"] = players;
    }
    add_screens(d, want);
    add_shop(d);
    if (want("ads")) d["ads"] = ads_dump();
    if (want("audio")) d["audio"] = audio_dump(world);
    return d;
}

} // namespace app
