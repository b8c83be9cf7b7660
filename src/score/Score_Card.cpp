// Score cards, the winner's name and echoed texts: read from the players every frame.
#include "score/Score_Card.h"

#include "flow/GameManager.h"
#include "platform/core/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "players/Player_Controller.h"
#include "score/Player_Ui_Manager.h"

namespace {

constexpr const char* kNameKey = "Name";
constexpr const char* kNoName = "Your Name"; // the field's own text until the player types
constexpr const char* kHumanFallback = "You";

Player_Controller* player_of(int id) {
    if (id < 0 || id >= static_cast<int>(GameManager::Players_Instances.size())) return nullptr;
    return dynamic_cast<Player_Controller*>(GameManager::Players_Instances[static_cast<size_t>(id)]);
}

std::string name_of(Player_Controller* p, int id) {
    if (!p) return "";
    if (p->m_isMainPlayer || id == GameManager::mainPlayer) {
        const std::string typed = engine::Preferences::instance().get_string(kNameKey, "");
        return typed.empty() || typed == kNoName ? kHumanFallback : typed;
    }
    if (p->m_Player_Ui_Manager && p->m_Player_Ui_Manager->Floating_Name)
        return p->m_Player_Ui_Manager->Floating_Name->text;
    return "";
}

} // namespace

std::string Score_Card::display_name(int id) {
    return name_of(player_of(id), id);
}

int Score_Card::hits(int id) {
    Player_Controller* p = player_of(id);
    return p ? p->Score_count : 0;
}

void Score_Card::on_update() {
    const bool human = player_id == GameManager::mainPlayer;
    Player_Controller* p = player_of(player_id); // looked up once: nothing below changes it
    if (card) card->color = human ? human_card : rival_card;
    if (name) {
        name->text = name_of(p, player_id);
        name->color = human ? human_text : rival_text;
    }
    if (count) {
        const int n = p ? p->Score_count : 0;
        count->text = goal > 0 ? std::to_string(n) + "/" + std::to_string(goal) : std::to_string(n);
        count->color = human ? human_text : rival_text;
    }
    if (!flag) return;
    if (human || !p || !p->m_Player_Ui_Manager || !p->m_Player_Ui_Manager->Player_Flag) {
        flag->picture = nullptr;
        flag->color = human_chip;
        return;
    }
    flag->picture = p->m_Player_Ui_Manager->Player_Flag->picture;
    flag->color = engine::colors::white;
}

void Winner_Text::on_update() {
    if (!text) return;
    const std::string who = Score_Card::display_name(GameManager::Winner_Id);
    text->text = who.empty() ? "" : who + " wins!";
}

void Text_Echo::on_update() {
    if (source && shown) shown->text = prefix + source->text + suffix;
}
