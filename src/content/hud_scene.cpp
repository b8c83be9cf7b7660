// The shared look and the play view's reading aids: score cards, notices, the coin, the pause panel.
#include "content/hud_scene.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "score/Match_Notice.h"
#include "score/Score_Card.h"
#include "ui/Pause_Menu.h"

namespace content::hud {

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;

// Every builder in this file makes its objects through here. The position is an offset from the
// anchor point, which by default is the parent's centre, with y pointing up.
SceneObject& element(Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                     Vec2 anchor) {
    SceneObject& o = scene.create_object(name, &parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.size = size;
    rect.anchor = anchor;
    rect.set_anchored_position(pos);
    return o;
}

engine::Text& text(Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                   float font, Vec2 anchor) {
    auto& t = element(scene, parent, name, pos, size, anchor).add_component<engine::Text>();
    t.font_size = font;
    return t;
}

SceneObject& card(Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                  engine::Color color, Vec2 anchor) {
    SceneObject& o = element(scene, parent, name, pos, size, anchor);
    auto& image = o.add_component<engine::Image>();
    image.color = color;
    image.corner_radius = kCardCorner;
    image.shadow = true;
    return o;
}

// The discs are squares whose corner radius is half their side, so each factor and its radius must
// change together. At size 100 the face is 68 wide with radius 34, and the shine is 20 wide with
// radius 10, set 12 left of and 12 above the centre. None of them is a raycast target, so the coin
// takes no touches.
SceneObject& coin_icon(Scene& scene, SceneObject& parent, Vec2 pos, float size) {
    SceneObject& rim = element(scene, parent, "Coin_Icon", pos, {size, size});
    auto& disc = rim.add_component<engine::Image>();
    disc.color = kGold;
    disc.corner_radius = size * 0.5f;
    disc.shadow = true;
    disc.raycast_target = false;
    auto& face = element(scene, rim, "Face", {0.0f, 0.0f}, {size * 0.68f, size * 0.68f})
                     .add_component<engine::Image>();
    face.color = {0.93f, 0.62f, 0.05f, 1.0f};
    face.corner_radius = size * 0.34f;
    face.raycast_target = false;
    auto& shine = element(scene, rim, "Shine", {-size * 0.12f, size * 0.12f}, {size * 0.2f, size * 0.2f})
                      .add_component<engine::Image>();
    shine.color = {1.0f, 0.95f, 0.7f, 0.9f};
    shine.corner_radius = size * 0.1f;
    shine.raycast_target = false;
    return rim;
}

void score_cards(Scene& scene, SceneObject& parent, Vec2 centre, int goal, const std::string& prefix) {
    for (int p = 0; p < 3; ++p) {
        // The middle card sits on the centre and its neighbours lie one width plus one gap away:
        // 330 + 15 puts the three at x offsets -345, 0 and 345.
        const Vec2 at = centre + Vec2{(p - 1) * (kCardWidth + kCardGap), 0.0f};
        SceneObject& c =
            card(scene, parent, prefix + "_Card_" + std::to_string(p), at, {kCardWidth, kCardHeight});
        c.get_component<engine::Image>()->raycast_target = false;
        auto& score = c.add_component<Score_Card>();
        score.player_id = p;
        score.goal = goal;
        // The prefix does more than name the objects: exactly "Win" or "Lose" turns this flag on,
        // so renaming either at the call changes how its cards behave.
        score.hide_absent = prefix == "Win" || prefix == "Lose";
        score.card = c.get_component<engine::Image>();
        const float top = goal > 0 ? 36.0f : 38.0f;
        // Places are measured from the card's centre. The flag's middle is at x = -165 + 40 =
        // -125, so it ends at -104, and the left-aligned name begins at 16 - 110 = -94, ten units
        // further right.
        auto& flag = element(scene, c, "Flag", {-kCardWidth * 0.5f + 40.0f, top}, {42.0f, 30.0f})
                         .add_component<engine::Image>();
        flag.corner_radius = 7.0f;
        flag.raycast_target = false;
        score.flag = &flag;
        score.name = &text(scene, c, "Name", {16.0f, top}, {kCardWidth - 110.0f, 46.0f}, 34.0f);
        score.name->alignment = engine::TextAlignment::middle_left;
        // Both branches set the count, so the score component has a text to write to whichever
        // layout is chosen. The slots exist only with a goal above 0.
        if (goal > 0) {
            score.count = &text(scene, c, "Count", {kCardWidth * 0.5f - 44.0f, top}, {80.0f, 40.0f}, 28.0f);
            score.count->alignment = engine::TextAlignment::middle_right;
            for (int m = 0; m < goal; ++m) {
                // Centres the row for odd and even goals alike; the float division keeps the half
                // step. A goal of 3 gives x = -56, 0, 56 and a goal of 4 gives -84, -28, 28, 84.
                // Six slots still fit: the outermost ends at 140 + 22 = 162, inside the card's
                // half width of 165.
                const float x = (static_cast<float>(m) - (goal - 1) / 2.0f) * kMarkSpacing;
                auto& slot =
                    element(scene, c, "Slot_" + std::to_string(m), {x, kMarksY}, {kMarkSize, kMarkSize})
                        .add_component<engine::Image>();
                // The slots of player 1, the middle card, are a dark tint; the other two cards get
                // a light one.
                slot.color =
                    p == 1 ? engine::Color{0.1f, 0.12f, 0.2f, 0.16f} : engine::Color{1.0f, 1.0f, 1.0f, 0.22f};
                slot.corner_radius = kMarkSize * 0.5f;
                slot.raycast_target = false;
            }
        } else {
            score.count = &text(scene, c, "Count", {0.0f, -30.0f}, {kCardWidth - 40.0f, 70.0f}, 64.0f);
        }
    }
}

// The component sits on an empty holder and reaches the pill and its text, which share one child
// object, through the two pointers set here. No wording is set here. The pill's radius of 60 is
// half its height, which makes its ends fully round.
void match_notice(Scene& scene, SceneObject& canvas) {
    SceneObject& holder = element(scene, canvas, "Match_Notice", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& notice = holder.add_component<Match_Notice>();
    // In the notice band low on the screen, clear of the target and the balls' flight, on a pill so
    // it reads over grass and sky alike.
    SceneObject& word = element(scene, holder, "Notice_Text", {0.0f, kNoticeBandY}, {600.0f, 120.0f});
    auto& pill = word.add_component<engine::Image>();
    pill.color = kCard;
    pill.corner_radius = 60.0f;
    pill.shadow = true;
    pill.raycast_target = false;
    notice.backing = &pill;
    notice.notice = &word.add_component<engine::Text>();
    notice.notice->font_size = 84.0f;
}

// The label box is as large as the button and its font follows the height: 160 high gives 67.2,
// 100 high gives 42. No click handler is attached, so the caller adds its own.
SceneObject& button(Scene& scene, SceneObject& parent, const std::string& name, const std::string& label,
                    Vec2 pos, engine::Color color, Vec2 size) {
    SceneObject& o = element(scene, parent, name, pos, size);
    o.add_component<engine::Image>().color = color;
    o.add_component<engine::Button>();
    text(scene, o, "Label", {0.0f, 0.0f}, size, size.y * 0.42f).text = label;
    return o;
}

// The menu component lives on its own holder, apart from the control and the panel, because those
// two are switched off here while the holder stays active.
Pause_Menu& pause_menu(Scene& scene, SceneObject& canvas) {
    SceneObject& holder = element(scene, canvas, "Pause", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& pause = holder.add_component<Pause_Menu>();

    SceneObject& control =
        button(scene, canvas, "Button_Pause", "II", {80.0f, -150.0f}, kCard, {100.0f, 100.0f});
    // The button helper takes no anchor, so it is moved to the top left corner afterwards. The
    // offset then counts from that corner: the centre lies 80 to the right and 150 down.
    control.get_component<engine::RectTransform>()->anchor = {0.0f, 1.0f};
    control.set_active(false);
    pause.pause_button = &control;

    // The veil covers the whole screen and takes every touch while the game is paused.
    SceneObject& panel = element(scene, canvas, "Pause_Panel", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Replaces the zero size passed above, so the veil follows its parent's size.
    panel.get_component<engine::RectTransform>()->fill_parent = true;
    panel.add_component<engine::Image>().color = {0.03f, 0.04f, 0.08f, 0.55f};
    SceneObject& box =
        card(scene, panel, "Pause_Card", {0.0f, 0.0f}, {760.0f, 640.0f}, {0.08f, 0.1f, 0.18f, 0.94f});
    // The stack must stay within the card's half height of 320: the title spans y 270 to 130,
    // Resume 85 to -65 and Home -125 to -255.
    text(scene, box, "Title", {0.0f, 200.0f}, {700.0f, 140.0f}, 100.0f).text = "Paused";
    button(scene, box, "Button_Resume", "RESUME", {0.0f, 10.0f}, kGo, {520.0f, 150.0f});
    button(scene, box, "Button_Pause_Home", "HOME", {0.0f, -190.0f}, kPlain, {400.0f, 130.0f});
    pause.panel = &panel;
    panel.set_active(false);

    control.get_component<engine::Button>()->on_click.add(&pause, &Pause_Menu::Pause);
    // The lookup goes by name and its result is used directly, so the strings here must match the
    // ones given to the two buttons above.
    box.find_child("Button_Resume")
        ->get_component<engine::Button>()
        ->on_click.add(&pause, &Pause_Menu::Resume);
    box.find_child("Button_Pause_Home")
        ->get_component<engine::Button>()
        ->on_click.add(&pause, &Pause_Menu::Home);
    return pause;
}

} // namespace content::hud
