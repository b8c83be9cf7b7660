// What the play and result screens say about each player: a card with its name or flag, its
// colour and its hits; the winner's name; a number with words around it ("+20 coins").
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// One player's card, by player id, refreshed every frame from the player itself: opponents
// change identity at every reset. The human player's card stands out in its own colours.
class Score_Card : public engine::Component {
public:
    // ---- configured ----
    int player_id = 0;
    int goal = 0; // above 0 the count reads "hits/goal"; 0 shows the hits alone
    // A result card leaves its place empty for a player who sat the match out (hidden, as the
    // opponents are in a bonus round): the result lists only who played.
    bool hide_absent = false;
    engine::Image* card = nullptr;
    engine::Image* flag = nullptr; // the opponent's flag; the human player's chip
    engine::Text* name = nullptr;
    engine::Text* count = nullptr;
    engine::Color human_card{1.0f, 1.0f, 1.0f, 0.92f};
    engine::Color rival_card{0.08f, 0.1f, 0.18f, 0.62f};
    engine::Color human_text{0.1f, 0.12f, 0.2f, 1.0f};
    engine::Color rival_text = engine::colors::white;
    engine::Color human_chip{1.0f, 0.78f, 0.15f, 1.0f};

    // The name a player goes by on screen: the typed name (or "You") for the human player, the
    // identity's name for an opponent; empty for an id nobody has.
    static std::string display_name(int id);
    static int hits(int id);

protected:
    void on_update() override;
};

// "<winner> wins!" on the lose screen, for whoever decided the match.
class Winner_Text : public engine::Component {
public:
    engine::Text* text = nullptr;

protected:
    void on_update() override;
};

// Shows another text's words with a prefix and a suffix ("+" 20 " coins"): the coin manager
// keeps writing the bare number, the player reads what it means.
class Text_Echo : public engine::Component {
public:
    engine::Text* source = nullptr;
    engine::Text* shown = nullptr;
    std::string prefix;
    std::string suffix;

protected:
    void on_update() override;
};
