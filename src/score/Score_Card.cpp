// Score cards, the winner's name and echoed texts: read from the players every frame.
#include "score/Score_Card.h"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/core/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "support/I_Player.h"
#include "support/Match_Port.h"

namespace {

constexpr const char* kNameKey = "Name";
constexpr const char* kNoName = "Your Name"; // the field's own text until the player types
constexpr const char* kHumanFallback = "You";

// The card of the player with this id, or nothing for an id nobody has (or a player the cards do
// not follow).
std::optional<Player_Card> card_of(int id) {
    if (id < 0 || id >= static_cast<int>(Match_Port::Players_Instances.size())) return std::nullopt;
    I_Player* p = Match_Port::Players_Instances[static_cast<size_t>(id)];
    Player_Card card;
    if (!p || !p->card(card)) return std::nullopt;
    return card;
}

// The name as it is stored (the typed name, an identity's text), not copied: the card reads it
// every frame and writes its text only when it differs.
std::string_view name_view(const std::optional<Player_Card>& p, int id) {
    if (!p) return {};
    if (p->human || id == Match_Port::mainPlayer) {
        const std::string* typed = engine::Preferences::instance().find_string(kNameKey);
        return !typed || typed->empty() || *typed == kNoName ? std::string_view(kHumanFallback)
                                                             : std::string_view(*typed);
    }
    if (p->overhead_name) return p->overhead_name->text;
    return {};
}

std::string name_of(const std::optional<Player_Card>& p, int id) {
    return std::string(name_view(p, id));
}

void show(std::string& text, std::string_view wanted) {
    if (text != wanted) text.assign(wanted);
}

} // namespace

std::string Score_Card::display_name(int id) {
    return name_of(card_of(id), id);
}

int Score_Card::hits(int id) {
    const std::optional<Player_Card> p = card_of(id);
    return p ? p->hits : 0;
}

void Score_Card::on_update() {
    const bool human = player_id == Match_Port::mainPlayer;
    const std::optional<Player_Card> p = card_of(player_id); // read once: nothing below changes it
    const bool shown = !hide_absent || (p && p->in_scene);
    for (engine::Component* part : std::initializer_list<engine::Component*>{card, flag, name, count})
        if (part && part->enabled() != shown) part->set_enabled(shown);
    if (!shown) return;
    if (card) card->color = human ? human_card : rival_card;
    if (name) {
        show(name->text, name_view(p, player_id));
        name->color = human ? human_text : rival_text;
    }
    if (count) {
        const int n = p ? p->hits : 0;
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
    if (human || !p || !p->flag) {
        flag->picture = nullptr;
        flag->color = human_chip;
        return;
    }
    flag->picture = p->flag->picture;
    flag->color = engine::colors::white;
}

void Winner_Text::on_update() {
    if (!text) return;
    const std::string who = Score_Card::display_name(Match_Port::Winner_Id);
    text->text = who.empty() ? "" : who + " wins!";
}

void Text_Echo::on_update() {
    if (source && shown) shown->text = prefix + source->text + suffix;
}
