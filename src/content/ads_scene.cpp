// The adverts in the game scene: the consent panel over everything, the main menu's claim panel, the ads
// controller with its settings, and the bindings of every control that asks for an advert.
#include "content/ads_scene.h"

#include <string>

#include "ads/Ads_Controller.h"
#include "ads/Claim_reward.h"
#include "content/ad_settings.h"
#include "content/game_assets.h"
#include "platform/core/files.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;

// Over the screens, the tutorials and the fade.
constexpr int kConsentCanvasOrder = 10;

// Shared by both consent answers, so neither button stands out from the other by its colour.
const engine::Color kChoice{0.2f, 0.45f, 0.85f, 1.0f};
const engine::Color kClaim{1.0f, 0.78f, 0.15f, 1.0f};

// Makes a child of parent with a RectTransform. The position is an offset from the anchor, given
// as a fraction of the parent: {0.5, 0.5} is its centre, {1, 1} its top-right corner. Text,
// buttons and panels here are all built on it.
SceneObject& ui_box(engine::Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                    Vec2 anchor = {0.5f, 0.5f}) {
    SceneObject& o = scene.create_object(name, &parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.size = size;
    rect.anchor = anchor;
    rect.set_anchored_position(pos);
    return o;
}

engine::Text& ui_text(engine::Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                      float font, const std::string& text) {
    auto& t = ui_box(scene, parent, name, pos, size).add_component<engine::Text>();
    t.font_size = font;
    t.text = text;
    return t;
}

// Builds the button as one object holding the Image and the Button, with the text on a child named
// "Label". The press handler is left to the caller, which adds it to the returned component.
engine::Button& ui_button(engine::Scene& scene, SceneObject& parent, const std::string& name,
                          const std::string& label, Vec2 pos, Vec2 size, engine::Color color,
                          Vec2 anchor = {0.5f, 0.5f}) {
    SceneObject& o = ui_box(scene, parent, name, pos, size, anchor);
    o.add_component<engine::Image>().color = color;
    auto& button = o.add_component<engine::Button>();
    // The font follows the button's height: 150 high gives 63, 100 high gives 42. Changing a
    // button's size therefore changes its lettering too.
    ui_text(scene, o, "Label", {0.0f, 0.0f}, size, size.y * 0.42f, label);
    return button;
}

// Looks through everything below root for the given name and leaves out root itself. Returns null
// when nothing matches.
SceneObject* descendant(const SceneObject& root, const std::string& name) {
    const SceneObject* found = nullptr;
    root.visit_children_first(true, [&](const SceneObject& o) {
        if (&o != &root && o.name() == name) found = &o;
        // False once a match is held, which ends the walk, so the first match in children-first
        // order is the one returned.
        return found == nullptr;
    });
    return const_cast<SceneObject*>(found);
}

// A null screen, a missing child and a child without a Button all give null, so callers need a
// single check.
engine::Button* button_named(const SceneObject* screen, const std::string& name) {
    SceneObject* o = screen ? descendant(*screen, name) : nullptr;
    return o ? o->get_component<engine::Button>() : nullptr;
}

// Searches only below the object tagged "canvas", so that canvas and its screens must already
// exist.
SceneObject* screen_named(engine::Scene& scene, const char* name) {
    SceneObject* canvas = scene.find_with_tag("canvas");
    return canvas ? descendant(*canvas, name) : nullptr;
}

// A question in a few plain words and two equal answers; the backdrop takes every press made
// while it shows, so nothing under it is pressed by mistake.
SceneObject& add_consent_panel(engine::Scene& scene, Ads_Controller& ads) {
    SceneObject& holder = scene.create_object("Consent_Canvas");
    auto& canvas = holder.add_component<engine::Canvas>();
    canvas.sort_order = kConsentCanvasOrder;
    SceneObject& panel = ui_box(scene, holder, "Consent_Panel", {0.0f, 0.0f}, {0.0f, 0.0f});
    // The panel was created with a size of zero; its extent comes from this flag, and without it
    // the backdrop would cover nothing.
    panel.get_component<engine::RectTransform>()->fill_parent = true;
    panel.add_component<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
    SceneObject& card = ui_box(scene, panel, "Consent_Card", {0.0f, 0.0f}, {920.0f, 900.0f});
    card.add_component<engine::Image>().color = {0.1f, 0.12f, 0.2f, 0.96f};
    ui_text(scene, card, "Title", {0.0f, 330.0f}, {860.0f, 110.0f}, 76.0f, "Adverts");
    ui_text(scene, card, "Question", {0.0f, 110.0f}, {820.0f, 300.0f}, 50.0f,
            "Tossball is free thanks to adverts. May they be chosen for you from what this device "
            "shares?");
    ui_text(scene, card, "Note", {0.0f, -90.0f}, {820.0f, 100.0f}, 40.0f,
            "You get adverts either way. We ask once.");
    // With centres at -210 and 210, the 380 wide answers span -400 to -20 and 20 to 400. That
    // leaves a gap of 40 between them and keeps both inside the 920 wide card.
    const Vec2 answer{380.0f, 150.0f};
    // The answer travels as a number: 1 for yes here, 0 for no below. The handler holds a
    // reference to the controller, which must outlive the button.
    ui_button(scene, card, "Button_Consent_Yes", "YES", {-210.0f, -300.0f}, answer, kChoice)
        .on_click.add(&ads, [&ads] { ads.Button_Gdpr(1); });
    ui_button(scene, card, "Button_Consent_No", "NO", {210.0f, -300.0f}, answer, kChoice)
        .on_click.add(&ads, [&ads] { ads.Button_Gdpr(0); });
    // Shown by the controller when no choice is stored.
    panel.set_active(false);
    return panel;
}

// Under the coin display, where the player looks for coins; the button shows once an advert is
// ready.
engine::Button* add_claim_panel(engine::Scene& scene, SceneObject& menu, Ads_Controller& ads) {
    // Both offsets are negative because they start from the menu's top-right corner and move the
    // panel inwards.
    SceneObject& panel =
        ui_box(scene, menu, "Claim_Panel", {-170.0f, -170.0f}, {300.0f, 100.0f}, {1.0f, 1.0f});
    // The component sits on the panel and not on the button, so hiding the button leaves the
    // component's own object active.
    auto& claim = panel.add_component<Claim_reward>();
    engine::Button& button =
        ui_button(scene, panel, "Button_Claim", "+600 FREE", {0.0f, 0.0f}, {300.0f, 100.0f}, kClaim);
    button.on_click.add(&ads, [&ads] { ads.Show_Reward(1); });
    claim.Claim_Reward = &button.object();
    button.object().set_active(false);
    return &button;
}

} // namespace

// Creates the controller first, since each handler added below refers to it, then fills in its
// settings, its consent panel and its list of reward controls.
void add_ads(engine::Scene& scene, const GameAssets& assets) {
    SceneObject& holder = scene.create_object("Ads_Controller");
    auto& ads = holder.add_component<Ads_Controller>();
    // The defaults are passed by value, so the data folder's changes go into this copy and the
    // loaded game data keeps the shipped identifiers.
    const AdSettings settings = with_local_ad_settings(assets.data->ads, engine::data_folder::path());
    ads.Ads_App_Id = settings.Ads_App_Id;
    ads.Banner_Unit_Id = settings.Banner_Unit_Id;
    ads.Interstitial_Unit_Id = settings.Interstitial_Unit_Id;
    ads.Rewarded_Unit_Id = settings.Rewarded_Unit_Id;
    ads.gdprGameObject = &add_consent_panel(scene, ads);

    // A screen that isn't found stays null and passes through button_named, so its buttons are
    // skipped and the rest are still bound.
    SceneObject* win = screen_named(scene, "GameWinner_Ui");
    SceneObject* lose = screen_named(scene, "GameOver_Ui");
    SceneObject* shop = screen_named(scene, "Shop_Ui");
    if (engine::Button* multiply = button_named(win, "Button_Multiply")) {
        multiply->on_click.add(&ads, [&ads] { ads.Show_Reward(3); });
        ads.reward_controls.push_back(multiply);
    }
    for (int type = 1; type <= 2; ++type) {
        engine::Button* reward = button_named(shop, "Button_Reward_" + std::to_string(type));
        if (!reward) continue;
        // The number is captured by value because the loop changes it: Button_Reward_1 asks for
        // reward 1 and Button_Reward_2 for reward 2. Capturing it by reference would leave the
        // handlers with a dead loop variable.
        reward->on_click.add(&ads, [&ads, type] { ads.Show_Reward(type); });
        ads.reward_controls.push_back(reward);
    }
    if (SceneObject* menu = screen_named(scene, "MainMenu_Ui"))
        ads.reward_controls.push_back(add_claim_panel(scene, *menu, ads));
    // The interstitial comes before the next match, which waits for it to be closed.
    if (engine::Button* replay = button_named(lose, "Button_Replay"))
        replay->on_click.add(&ads, &Ads_Controller::Replay_After_Interstitial);
}

} // namespace content
