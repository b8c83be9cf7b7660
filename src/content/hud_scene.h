// The look shared by the screens, and the pieces of the play view that read the match: score
// cards, the match notice, the coin icon and the pause panel.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"

class Pause_Menu;

namespace content::hud {

// The palette: saturated controls that read on sky, grass and the dark cards alike.
inline const engine::Color kGo{0.13f, 0.72f, 0.38f, 1.0f};
inline const engine::Color kPlain{0.2f, 0.5f, 0.96f, 1.0f};
inline const engine::Color kQuiet{0.42f, 0.46f, 0.56f, 1.0f};
inline const engine::Color kGold{1.0f, 0.77f, 0.12f, 1.0f};
inline const engine::Color kCard{0.08f, 0.1f, 0.18f, 0.72f};
inline const engine::Color kInk{0.1f, 0.12f, 0.2f, 1.0f};
constexpr float kCardCorner = 36.0f;
// Where the play notices ("Nice!", "Miss", "BONUS!") show, from the canvas's centre: low, under
// the players' feet and above the banner advert's band, never over the target or a flight.
constexpr float kNoticeBandY = -540.0f;

engine::SceneObject& element(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                             engine::Vec2 pos, engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f});
engine::Text& text(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                   engine::Vec2 pos, engine::Vec2 size, float font, engine::Vec2 anchor = {0.5f, 0.5f});
// A rounded card with a soft shadow.
engine::SceneObject& card(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                          engine::Vec2 pos, engine::Vec2 size, engine::Color color = kCard,
                          engine::Vec2 anchor = {0.5f, 0.5f});
// A gold coin: a disc with a rim and a darker face.
engine::SceneObject& coin_icon(engine::Scene& scene, engine::SceneObject& parent, engine::Vec2 pos,
                               float size);

// Three cards side by side, one per player id, the way the players stand (id 0 on the left).
// With `goal` above 0 each card shows a slot per hit needed and "hits/goal"; the slots are drawn
// where the rows' marks light up (kMarkSpacing apart, at kMarksY in the card). With 0, the hits
// in large figures.
void score_cards(engine::Scene& scene, engine::SceneObject& parent, engine::Vec2 centre, int goal,
                 const std::string& prefix);
constexpr float kCardWidth = 330.0f;
constexpr float kCardGap = 15.0f;
constexpr float kCardHeight = 150.0f;
constexpr float kMarkSize = 44.0f;
constexpr float kMarkSpacing = 56.0f;
constexpr float kMarksY = -28.0f; // in the card

// A button in the house style: a tinted face (rounded by the toolkit) and a centred label.
engine::SceneObject& button(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                            const std::string& label, engine::Vec2 pos, engine::Color color,
                            engine::Vec2 size = {520.0f, 160.0f});

// "Miss" and "Tie! +30 s" over the play view.
void match_notice(engine::Scene& scene, engine::SceneObject& canvas);

// The pause control (top left, in play) and the panel with Resume and Home.
Pause_Menu& pause_menu(engine::Scene& scene, engine::SceneObject& canvas);

} // namespace content::hud
