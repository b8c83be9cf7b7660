// Score cards, the winner's name and echoed texts: read from the players every frame.
#include "score/Score_Card.h"

#include <charconv>
#include <initializer_list>
#include <string_view>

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
    I_Player* p = GameManager::Players_Instances[static_cast<size_t>(id)];
    return p ? p->as_controller() : nullptr;
}

// The name as it is stored (the typed name, an identity's text), not copied: the card reads it
// every frame and writes its text only when it differs.
std::string_view name_view(Player_Controller* p, int id) {
    if (!p) return {};
    if (p->m_isMainPlayer || id == GameManager::mainPlayer) {
        const std::string* typed = engine::Preferences::instance().find_string(kNameKey);
        return !typed || typed->empty() || *typed == kNoName ? std::string_view(kHumanFallback)
                                                             : std::string_view(*typed);
    }
    if (p->m_Player_Ui_Manager && p->m_Player_Ui_Manager->Floating_Name)
        return p->m_Player_Ui_Manager->Floating_Name->text;
    return {};
}

std::string name_of(Player_Controller* p, int id) {
    return std::string(name_view(p, id));
}

void show(std::string& text, std::string_view wanted) {
    if (text != wanted) text.assign(wanted);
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
    const bool shown = !hide_absent || (p && p->object().active_in_hierarchy());
    for (engine::Component* part : std::initializer_list<engine::Component*>{card, flag, name, count})
        if (part && part->enabled() != shown) part->set_enabled(shown);
    if (!shown) return;
    if (card) card->color = human ? human_card : rival_card;
    if (name) {
        show(name->text, name_view(p, player_id));
        name->color = human ? human_text : rival_text;
    }
    if (count) {
        const int n = p ? p->Score_count : 0;
        // "hits/goal" or the hits alone, as std::to_string writes them, built without allocating.
        char buf[32];
        char* end = std::to_chars(buf, buf + 12, n).ptr;
        if (goal > 0) {
            *end++ = '/';
            end = std::to_chars(end, buf + sizeof buf, goal).ptr;
        }
        show(count->text, std::string_view(buf, static_cast<size_t>(end - buf)));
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
