// The game scene: what stands in it from the first frame, and how the game's components are wired.
//
// Sections: views (light, camera, rig); services in the scene (input, sound, sky, pool); the
// screen canvas; the main menu and the play screens; tutorials; result and shop screens; feedback
// (coins, bonus overlay, motivation); world effects (confetti, jingles); the managers (and their
// controls).
#include "content/game_scene.h"

#include "content/ads_scene.h"
#include "content/character_templates.h"
#include "content/hud_scene.h"
#include "content/level_templates.h"
#include "content/quit_question_scene.h"
#include "content/save_notice_scene.h"
#include "content/shop_scene.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/web_storage.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "players/Camera_Follow.h"
#include "players/InputTouch.h"
#include "players/Match_Framing.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Card.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "support/FpsCount.h"
#include "support/Global_sound_Ambiance.h"
#include "support/Object_Pooling.h"
#include "support/Sound_Board.h"
#include "support/dsqdq.h"
#include "support/set_skybox.h"
#include "ui/Pause_Menu.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"
#include "ui/tuto_Normal.h"

namespace content {

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kMarksPerRow = 5;

// ---- views ----

engine::VirtualCamera& add_view(Scene& scene, SceneObject& rig, const char* name, const VirtualCameraData& v,
                                bool live) {
    SceneObject& o = scene.create_object(name, &rig);
    auto& cam = o.add_component<engine::VirtualCamera>();
    cam.follow_offset = v.follow_offset;
    cam.look_at_offset = v.look_at_offset;
    cam.offset_space = v.offset_follows_target ? engine::OffsetSpace::target : engine::OffsetSpace::world;
    cam.position_damping = v.damping;
    cam.rotation_damping = v.damping;
    cam.field_of_view = v.field_of_view;
    o.transform().set_rotation(engine::from_euler(v.rotation));
    o.set_active(live);
    return cam;
}

void add_views(Scene& scene, const SceneData& s) {
    SceneObject& light = scene.create_object("Sun");
    light.transform().set_rotation(engine::from_euler(s.light_rotation));
    light.add_component<engine::DirectionalLight>().color = s.light_color;

    // The camera brain and the rig share the main camera's object: the rig finds the brain beside it.
    SceneObject& main = scene.create_object("Main Camera");
    main.set_tag(engine::Camera::kMainTag);
    main.transform().set_position(s.camera_position);
    main.transform().set_rotation(engine::from_euler(s.camera_rotation));
    main.add_component<engine::Camera>().field_of_view = s.camera_field_of_view;
    main.add_component<engine::CameraBrain>().blend_time = s.blend_time;

    // The play view is live from the start, so the menu already looks down the lane.
    SceneObject& rig = scene.create_object("Virtual_Cameras");
    auto& follow = main.add_component<Camera_Follow>();
    follow.Game = &add_view(scene, rig, "CM_Game", s.game, true);
    follow.Win = &add_view(scene, rig, "CM_Win", s.win, false);
    follow.ShopCharacter = &add_view(scene, rig, "CM_ShopCharacter", s.shop_character, false);
    follow.ShopBall = &add_view(scene, rig, "CM_ShopBall", s.shop_ball, false);
    follow.Game->transform().set_position(s.camera_position);
    main.add_component<Match_Framing>().view = follow.Game;
    const CameraRoom room = camera_room();
    follow.room_min = room.min;
    follow.room_max = room.max;
}

// ---- services in the scene ----

engine::Template make_effect_template(const PoolData& pool) {
    return engine::Template(pool.tag, [pool](Scene& scene) -> SceneObject& {
        SceneObject& o = scene.create_object(pool.tag);
        auto& ps = o.add_component<engine::ParticleSystem>();
        ps.looping = false;
        ps.duration = 0.6f;
        ps.emission_rate = 0.0f;
        ps.burst_count = 24;
        ps.start_color = pool.color;
        ps.end_color = {pool.color.r, pool.color.g, pool.color.b, 0.0f};
        ps.shape = engine::EmitShape::sphere;
        ps.start_speed = 3.0f;
        ps.start_lifetime = 0.6f;
        ps.gravity_modifier = 0.5f;
        ps.simulation_space = engine::SimulationSpace::world;
        return o;
    });
}

void add_services(Scene& scene, const GameAssets& a) {
    const SceneData& s = a.data->scene;
    scene.create_object("Input").add_component<InputTouch>();

    SceneObject& ambience = scene.create_object("Ambience");
    auto& source = ambience.add_component<engine::AudioSource>(a.ambience_clip);
    source.set_loop(true);
    source.set_volume(s.ambience_volume);
    source.play_on_awake = true;
    auto& holder = ambience.add_component<Global_sound_Ambiance>();
    holder.audio_source = &source;
    holder.audios_clipe = {a.ambience_clip};

    scene.create_object("Sky").add_component<set_skybox>().Skybox = engine::Material::make_sky("Sky", s.sky);

    SceneObject& pool_object = scene.create_object("Effect_Pool");
    auto& pool = pool_object.add_component<Object_Pooling>();
    for (const PoolData& p : s.pools)
        pool.Pools.push_back({p.tag, make_effect_template(p), p.size, &pool_object.transform()});
    pool_object.add_component<dsqdq>();
}

// ---- the screen canvas ----

SceneObject& add_element(Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                         Vec2 anchor = {0.5f, 0.5f}) {
    SceneObject& o = scene.create_object(name, &parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.size = size;
    rect.anchor = anchor;
    rect.set_anchored_position(pos);
    return o;
}

engine::Text& add_text(Scene& scene, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                       float font, Vec2 anchor = {0.5f, 0.5f}) {
    auto& text = add_element(scene, parent, name, pos, size, anchor).add_component<engine::Text>();
    text.font_size = font;
    return text;
}

// A screen is a panel switched on and off as a whole by its game state.
SceneObject& add_screen(Scene& scene, SceneObject& canvas, const std::string& name) {
    SceneObject& panel = add_element(scene, canvas, name, {0.0f, 0.0f}, engine::Canvas::kReferenceResolution);
    panel.set_active(false);
    return panel;
}

SceneObject& add_button(Scene& scene, SceneObject& parent, const std::string& name, const std::string& label,
                        Vec2 pos, engine::Color color, Vec2 size = {520.0f, 160.0f}) {
    return hud::button(scene, parent, name, label, pos, color, size);
}

engine::Button& button_of(SceneObject& o) {
    return *o.get_component<engine::Button>();
}

const engine::Color kGo = hud::kGo;
const engine::Color kPlain = hud::kPlain;
const engine::Color kQuiet = hud::kQuiet;
const engine::Color kGold = hud::kGold;
constexpr int kBonusBalls = 8;
// Beyond the right edge of any phone's canvas (as the screens' slides assume).
constexpr float kOffScreen = 2000.0f;
// The notices' band, from the canvas's centre: under the players' feet, above the banner advert.
constexpr float kNoticeBandY = hud::kNoticeBandY;
// The result screens' bands, from the canvas's centre: the card just under the caption, the
// main choice and the row of small buttons just above the banner's band.
constexpr float kResultCardY = 450.0f;
constexpr float kResultMainRowY = -470.0f;
constexpr float kResultSmallRowY = -640.0f;
// The end-of-match jingles sit with the short sounds, not over them.
constexpr float kJingleVolume = 0.3f;

struct Screens {
    SceneObject* score_panel = nullptr;
    SceneObject* score_rows = nullptr;
    engine::Text* timer_text = nullptr;
    engine::Text* coins_text = nullptr;
    std::vector<SceneObject*> tutorials;
    SceneObject* main_menu = nullptr;
    SceneObject* timer = nullptr;
    SceneObject* win = nullptr;
    SceneObject* lose = nullptr;
    SceneObject* shop = nullptr;
    std::vector<Single_Player_Score*> rows;
    engine::Image* fade = nullptr;
};

// ---- the main menu and the play screens ----

void add_main_menu(Scene& scene, SceneObject& canvas, Screens& out) {
    out.main_menu = &add_screen(scene, canvas, "MainMenu_Ui");
    SceneObject& menu = *out.main_menu;
    // Scripts and the bot find the start control by its tag as well as by its name.
    // Nothing lower than the shop and quit controls: the banner advert takes the bottom edge.
    add_button(scene, menu, "ButtonStart", "PLAY", {0.0f, -530.0f}, kGo).set_tag("ButtonStart");
    // A browser page cannot close itself (the tab or the back button leaves it): no quit button
    // there, and the shop's takes the middle.
    const bool page = engine::web::in_page();
    add_button(scene, menu, "Button_Shop", "SHOP", {page ? 0.0f : -200.0f, -710.0f}, kPlain,
               {340.0f, 130.0f});
    if (!page) add_button(scene, menu, "Button_Quit", "QUIT", {200.0f, -710.0f}, kQuiet, {340.0f, 130.0f});

    SceneObject& field = add_element(scene, menu, "Field_Name", {0.0f, 420.0f}, {640.0f, 110.0f});
    field.add_component<engine::Image>().color = {1.0f, 1.0f, 1.0f, 0.92f};
    auto& input = field.add_component<engine::InputField>();
    input.character_limit = 16;
    engine::Text& typed = add_text(scene, field, "Text", {0.0f, 0.0f}, {600.0f, 100.0f}, 52.0f);
    typed.color = hud::kInk;
    engine::Text& hint = add_text(scene, field, "Placeholder", {0.0f, 0.0f}, {600.0f, 100.0f}, 52.0f);
    hint.color = {0.45f, 0.47f, 0.55f, 1.0f};
    hint.text = "Your Name";
    input.text_component = &typed;
    input.placeholder = &hint;
}

void add_play_screens(Scene& scene, SceneObject& canvas, Screens& out) {
    // The normal mode's screen is the scoring panel: the UI manager switches its image with the
    // marks. The rows stand beside it, always active, so the UI manager finds them on its first
    // frame; their marks stay unlit (not drawn) outside a normal match.
    // The panel's own image stays clear: the cards under it carry the look (name or flag, the
    // slots, "hits/goal"), and the rows' marks light up over the slots.
    SceneObject& panel =
        add_element(scene, canvas, "Score_Panel", {0.0f, -330.0f}, {1040.0f, hud::kCardHeight}, {0.5f, 1.0f});
    panel.add_component<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    panel.get_component<engine::Image>()->raycast_target = false;
    hud::score_cards(scene, panel, {0.0f, 0.0f}, kMarksPerRow, "Score");
    panel.set_active(false);
    out.score_panel = &panel;
    SceneObject& rows = add_element(scene, canvas, "Players_Score", {0.0f, -330.0f},
                                    {1040.0f, hud::kCardHeight}, {0.5f, 1.0f});
    out.score_rows = &rows;
    for (int p = 0; p < 3; ++p) {
        SceneObject& row = add_element(scene, rows, "Player_Score_" + std::to_string(p),
                                       {(p - 1) * (hud::kCardWidth + hud::kCardGap), hud::kMarksY},
                                       {hud::kCardWidth, hud::kMarkSize});
        out.rows.push_back(&row.add_component<Single_Player_Score>());
        for (int m = 0; m < kMarksPerRow; ++m) {
            auto& mark =
                add_element(scene, row, "Mark_" + std::to_string(m),
                            {(static_cast<float>(m) - (kMarksPerRow - 1) / 2.0f) * hud::kMarkSpacing, 0.0f},
                            {hud::kMarkSize, hud::kMarkSize})
                    .add_component<engine::Image>();
            mark.color = kGold;
            mark.corner_radius = hud::kMarkSize * 0.5f;
            mark.raycast_target = false;
        }
    }

    // The timed mode: the countdown, what wins, and everybody's hits.
    out.timer = &add_screen(scene, canvas, "Game_Ui_Timer");
    // Nothing on the play screens but their controls stops a touch: a swipe that starts on a card
    // still throws.
    // The countdown's number sits on its own card, so the clock's end (which hides the number)
    // leaves no empty card on screen. It shares the top band with the caption and the coins, and
    // the cards stand where the normal mode's do: everything under them is the lane, clear.
    SceneObject& countdown = hud::card(scene, *out.timer, "Timer_Text", {380.0f, -190.0f}, {230.0f, 100.0f},
                                       hud::kCard, {0.5f, 1.0f});
    countdown.get_component<engine::Image>()->raycast_target = false;
    out.timer_text = &countdown.add_component<engine::Text>();
    out.timer_text->font_size = 72.0f;
    SceneObject& board = add_element(scene, *out.timer, "Timer_Board", {0.0f, -330.0f},
                                     {1040.0f, hud::kCardHeight}, {0.5f, 1.0f});
    // What wins is told by the mode's tutorial, not over the lane.
    hud::score_cards(scene, board, {0.0f, 0.0f}, 0, "Timer");
}

// ---- tutorials ----

SceneObject& add_tutorial_page(Scene& scene, SceneObject& panel, const std::string& name,
                               const std::string& text) {
    SceneObject& page = add_element(scene, panel, name, {0.0f, 0.0f}, {900.0f, 1100.0f});
    auto& look = page.add_component<engine::Image>();
    look.color = {0.1f, 0.12f, 0.2f, 1.0f}; // opaque: the screen behind never reads through
    look.corner_radius = hud::kCardCorner;
    look.shadow = true;
    add_text(scene, page, "Text", {0.0f, 200.0f}, {820.0f, 500.0f}, 56.0f).text = text;
    return page;
}

void add_tutorials(Scene& scene, SceneObject& canvas, Screens& out) {
    SceneObject& holder =
        add_element(scene, canvas, "Tutorials", {0.0f, 0.0f}, engine::Canvas::kReferenceResolution);
    holder.add_component<Tutorials_Controller>();

    SceneObject& normal = add_screen(scene, holder, "Tutorial_Normal");
    SceneObject& first = add_tutorial_page(scene, normal, "Tutorial_Page_1",
                                           "Swipe up towards the target to throw your ball.");
    add_button(scene, first, "Button_Tutorial_Next", "NEXT", {0.0f, -380.0f}, kPlain);
    SceneObject& second = add_tutorial_page(scene, normal, "Tutorial_Page_2",
                                            "Each hit lights a mark. Five marks first wins the match!");
    add_button(scene, second, "Button_Tutorial_Done", "OK", {0.0f, -380.0f}, kGo);
    second.set_active(false);
    auto& pages = normal.add_component<tuto_Normal>();
    pages.first = {&first};
    pages.seconde = {&second};
    out.tutorials.push_back(&normal);

    const std::pair<const char*, const char*> single_pages[] = {
        {"Tutorial_Timer", "Beat the clock! First to 8 hits wins, or the most hits when the time runs out."},
        {"Tutorial_Bonus", "Bonus round! Eight balls, every hit pays coins."},
    };
    for (const auto& [name, text] : single_pages) {
        SceneObject& panel = add_screen(scene, holder, name);
        SceneObject& page = add_tutorial_page(scene, panel, "Tutorial_Page", text);
        add_button(scene, page, "Button_Tutorial_Done", "OK", {0.0f, -380.0f}, kGo);
        out.tutorials.push_back(&panel);
    }
}

// ---- result and shop screens ----

void add_result_screens(Scene& scene, SceneObject& canvas, Screens& out) {
    // Three bands: an opaque card under the caption holds the title, the match's scoreline and the
    // reward; the winner stands whole in the open view below it (the win view frames it there);
    // the buttons take the two rows above the banner's band: the main choice, then the small ones
    // side by side (left: "No thanks" or HOME, right: SHOP).
    out.win = &add_screen(scene, canvas, "GameWinner_Ui");
    SceneObject& win = *out.win;
    SceneObject& win_card = hud::card(scene, win, "Result_Card", {0.0f, kResultCardY}, {940.0f, 560.0f},
                                      {0.06f, 0.36f, 0.2f, 1.0f});
    add_text(scene, win_card, "Title", {0.0f, 190.0f}, {880.0f, 130.0f}, 110.0f).text = "YOU WIN!";
    SceneObject& win_board =
        add_element(scene, win_card, "Scoreline", {0.0f, 20.0f}, {1040.0f, hud::kCardHeight});
    win_board.transform().set_local_scale(engine::Vec3(0.8f));
    hud::score_cards(scene, win_board, {0.0f, 0.0f}, 0, "Win");
    SceneObject& reward = hud::card(scene, win_card, "Coins_ToAdd", {0.0f, -170.0f}, {620.0f, 150.0f},
                                    {0.0f, 0.0f, 0.0f, 0.3f});
    engine::Text& number = add_text(scene, reward, "Coins_ToAdd_Text", {0.0f, 0.0f}, {560.0f, 130.0f}, 84.0f);
    number.text = "0";
    // The coin manager writes the bare number; the player reads "+20 coins" beside a coin.
    number.color = {1.0f, 1.0f, 1.0f, 0.0f};
    hud::coin_icon(scene, reward, {-210.0f, 0.0f}, 90.0f);
    auto& echo = reward.add_component<Text_Echo>();
    echo.source = &number;
    echo.shown = &add_text(scene, reward, "Coins_Label", {60.0f, 0.0f}, {440.0f, 130.0f}, 80.0f);
    echo.prefix = "+";
    echo.suffix = " coins";
    // The decline control rides on the advert offer: hiding the offer hides it too, and the next
    // win's offer brings both back.
    SceneObject& multiply = add_button(scene, win, "Button_Multiply", "x5 COINS", {0.0f, kResultMainRowY},
                                       kGold, {520.0f, 150.0f});
    add_button(scene, multiply, "Button_No_Thanks", "No thanks",
               {-200.0f, kResultSmallRowY - kResultMainRowY}, kQuiet, {340.0f, 130.0f});
    add_button(scene, win, "Button_Collect", "COLLECT", {0.0f, kResultMainRowY}, kGo, {520.0f, 150.0f});
    add_button(scene, win, "Button_Win_Home", "HOME", {-200.0f, kResultSmallRowY}, kPlain, {340.0f, 130.0f});
    add_button(scene, win, "Button_Shop_Result", "SHOP", {200.0f, kResultSmallRowY}, kPlain,
               {340.0f, 130.0f});

    out.lose = &add_screen(scene, canvas, "GameOver_Ui");
    SceneObject& lose = *out.lose;
    SceneObject& lose_card = hud::card(scene, lose, "Result_Card", {0.0f, kResultCardY}, {940.0f, 560.0f},
                                       {0.4f, 0.1f, 0.14f, 1.0f});
    add_text(scene, lose_card, "Title", {0.0f, 190.0f}, {880.0f, 130.0f}, 110.0f).text = "YOU LOSE";
    auto& winner = lose_card.add_component<Winner_Text>();
    winner.text = &add_text(scene, lose_card, "Winner", {0.0f, 70.0f}, {880.0f, 80.0f}, 60.0f);
    winner.text->color = {1.0f, 0.86f, 0.4f, 1.0f};
    SceneObject& lose_board =
        add_element(scene, lose_card, "Scoreline", {0.0f, -130.0f}, {1040.0f, hud::kCardHeight});
    lose_board.transform().set_local_scale(engine::Vec3(0.8f));
    hud::score_cards(scene, lose_board, {0.0f, 0.0f}, 0, "Lose");
    add_button(scene, lose, "Button_Replay", "REPLAY", {0.0f, kResultMainRowY}, kGo, {520.0f, 150.0f});
    add_button(scene, lose, "Button_Home", "HOME", {-200.0f, kResultSmallRowY}, kPlain, {340.0f, 130.0f});
    add_button(scene, lose, "Button_Shop_Result", "SHOP", {200.0f, kResultSmallRowY}, kPlain,
               {340.0f, 130.0f});

    out.shop = &add_screen(scene, canvas, "Shop_Ui");
    SceneObject& shop = *out.shop;
    // Bands from the top: BACK beside the caption and the coins; the preview of the ball or the
    // outfit (the shop's views frame it there) with the reward buttons at its sides; the tabs; the
    // pages and the draw button (shop_scene.cpp) above the banner advert's band.
    add_button(scene, shop, "Button_Shop_Back", "BACK", {-370.0f, 800.0f}, kQuiet, {260.0f, 110.0f});
    add_button(scene, shop, "Button_Balls", "BALLS", {-200.0f, 260.0f}, kPlain, {340.0f, 100.0f});
    add_button(scene, shop, "Button_Clothes", "OUTFITS", {200.0f, 260.0f}, kPlain, {340.0f, 100.0f});
    for (int i = 1; i <= 2; ++i)
        add_button(scene, shop, "Button_Reward_" + std::to_string(i), "FREE COINS",
                   {(i == 1 ? -395.0f : 395.0f), 400.0f}, kGold, {250.0f, 90.0f})
            .set_active(false);
}

// ---- feedback: coins, bonus overlay, motivation ----

void add_coins(Scene& scene, SceneObject& canvas, Screens& out) {
    SceneObject& coins =
        hud::card(scene, canvas, "Coins", {-170.0f, -70.0f}, {300.0f, 96.0f}, hud::kCard, {1.0f, 1.0f});
    coins.get_component<engine::Image>()->corner_radius = 48.0f;
    coins.get_component<engine::Image>()->raycast_target = false;
    hud::coin_icon(scene, coins, {-100.0f, 0.0f}, 70.0f);
    out.coins_text = &add_text(scene, coins, "Coins_Count_Text", {40.0f, 0.0f}, {200.0f, 80.0f}, 56.0f);
    out.coins_text->text = "0";
}

// Built active: the overlay hides itself as it is created and registers itself on the way.
bonus_ui& add_bonus_overlay(Scene& scene, SceneObject& canvas) {
    SceneObject& overlay =
        add_element(scene, canvas, "Bonus_Ui", {0.0f, -340.0f}, {960.0f, 300.0f}, {0.5f, 1.0f});
    auto& bonus = overlay.add_component<bonus_ui>();
    bonus.tweenEase = engine::Ease::out_back;
    hud::card(scene, overlay, "Bonus_Card", {0.0f, 0.0f}, {800.0f, 260.0f})
        .get_component<engine::Image>()
        ->raycast_target = false;
    bonus.score_bonus = &add_text(scene, overlay, "Bonus_Score", {0.0f, 60.0f}, {400.0f, 110.0f}, 90.0f);
    bonus.score_bonus->text = "0";
    for (int i = 0; i < kBonusBalls; ++i) {
        const float x = (static_cast<float>(i) - (kBonusBalls - 1) / 2.0f) * 90.0f;
        auto& icon =
            add_element(scene, overlay, "Bonus_Ball_" + std::to_string(i + 1), {x, -70.0f}, {70.0f, 70.0f})
                .add_component<engine::Image>();
        bonus.ball_uis.push_back(&icon);
    }
    for (engine::Image* icon : bonus.ball_uis) {
        icon->corner_radius = 35.0f;
        icon->raycast_target = false;
    }
    bonus.white = {1.0f, 1.0f, 1.0f, 1.0f};
    bonus.black = {0.15f, 0.17f, 0.25f, 0.7f};
    // Laid out off screen to the right, so the intro's slide in to x 0 is seen.
    // In the notice band (the overlay hangs 340 below the top): the lane stays clear while it passes.
    SceneObject& banner = hud::card(scene, overlay, "Bonus_Start", {kOffScreen, kNoticeBandY - 620.0f},
                                    {800.0f, 180.0f}, {0.95f, 0.36f, 0.12f, 0.95f});
    banner.get_component<engine::Image>()->raycast_target = false;
    add_text(scene, banner, "Text", {0.0f, 0.0f}, {780.0f, 170.0f}, 100.0f).text = "BONUS!";
    bonus.Bonus_Start = &banner;
    return bonus;
}

// The holder stays active for the whole game, so the message's routine and tweens always have
// somewhere to run; only the panel under it comes and goes.
void add_motivation(Scene& scene, SceneObject& canvas, const SceneData& s) {
    SceneObject& holder = add_element(scene, canvas, "Motivation", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& m = holder.add_component<Motivationnal_text>();
    m.tweenEase = engine::Ease::in_out_sine;
    // Low on the screen, under the players' feet and over the banner's band: never on the target.
    SceneObject& panel =
        add_element(scene, holder, "Motivation_Panel", {0.0f, kNoticeBandY}, {700.0f, 140.0f});
    m.background = &panel.add_component<engine::Image>();
    m.background->corner_radius = 50.0f;
    m.background->shadow = true;
    m.background->raycast_target = false; // a hit's message slides by under the next swipe
    m.Motivation_Text = &add_text(scene, panel, "Motivation_Text", {0.0f, 0.0f}, {680.0f, 130.0f}, 76.0f);
    m.Motivation_Text_parent = &panel;
    for (const MotivationData& message : s.motivation) {
        m.Text_Motivation.push_back(message.text);
        m.colors.push_back(message.color);
    }
}

Screens add_canvas(Scene& scene, const SceneData& s) {
    SceneObject& canvas = scene.create_object("Canvas");
    canvas.set_tag("canvas");
    canvas.add_component<engine::Canvas>();

    SceneObject& caption =
        add_element(scene, canvas, "Level_Caption", {0.0f, -120.0f}, {440.0f, 150.0f}, {0.5f, 1.0f});
    hud::card(scene, caption, "Caption_Pill", {0.0f, 0.0f}, {360.0f, 150.0f})
        .get_component<engine::Image>()
        ->raycast_target = false;
    auto& levels = caption.add_component<World_Level_Controller>();
    levels.Level_N = &add_text(scene, caption, "Level_Text", {0.0f, 30.0f}, {420.0f, 76.0f}, 60.0f);
    for (int i = 0; i < s.sub_level_marks; ++i) {
        const float x = (static_cast<float>(i) - (s.sub_level_marks - 1) / 2.0f) * 70.0f;
        SceneObject& mark = add_element(scene, caption, "SubLevel_Mark_" + std::to_string(i + 1), {x, -40.0f},
                                        {50.0f, 50.0f});
        auto& look = mark.add_component<engine::Image>();
        look.color = {1.0f, 0.82f, 0.2f, 1.0f};
        look.corner_radius = 25.0f;
        look.raycast_target = false;
        levels.images.push_back(&mark);
    }

    // In the corner above the pause control, on a small dark pill so it reads over sky and grass
    // alike: there for whoever looks, in nobody's way.
    SceneObject& fps_pill = hud::card(scene, canvas, "Fps_Pill", {90.0f, -29.0f}, {150.0f, 46.0f},
                                      {0.0f, 0.0f, 0.0f, 0.45f}, {0.0f, 1.0f});
    fps_pill.get_component<engine::Image>()->corner_radius = 23.0f;
    fps_pill.get_component<engine::Image>()->shadow = false;
    fps_pill.get_component<engine::Image>()->raycast_target = false;
    engine::Text& fps = add_text(scene, fps_pill, "Fps", {0.0f, 0.0f}, {140.0f, 42.0f}, 32.0f);
    fps.color = {1.0f, 1.0f, 1.0f, 0.9f};
    fps.object().add_component<FpsCount>().fps = &fps;

    // Later children draw over earlier ones: the play screens, then the results, the panels that
    // slide over everything, the tutorials, and the fade last of all.
    Screens out;
    add_main_menu(scene, canvas, out);
    add_play_screens(scene, canvas, out);
    add_result_screens(scene, canvas, out);
    add_coins(scene, canvas, out);
    add_bonus_overlay(scene, canvas);
    add_motivation(scene, canvas, s);
    hud::match_notice(scene, canvas);
    Pause_Menu& pause = hud::pause_menu(scene, canvas);
    add_tutorials(scene, canvas, out);
    add_quit_question(scene, canvas);

    // The canvas's whole box, wide or tall: the fade covers the whole window.
    SceneObject& fade = add_element(scene, canvas, "Fading_Image", {0.0f, 0.0f}, {0.0f, 0.0f});
    fade.get_component<engine::RectTransform>()->fill_parent = true;
    out.fade = &fade.add_component<engine::Image>();
    out.fade->color = {s.fade_color.r, s.fade_color.g, s.fade_color.b, 0.0f};
    fade.set_active(false);
    pause.fade = out.fade;
    add_save_notice(scene, canvas);
    return out;
}

// ---- world effects: confetti, jingles ----

void add_confetti(Scene& scene) {
    SceneObject& holder = scene.create_object("Confetti");
    auto& confetti = holder.add_component<confeti_effect>();
    const engine::Color tints[] = {{1.0f, 0.3f, 0.4f, 1.0f}, {0.3f, 0.7f, 1.0f, 1.0f}};
    for (int side = 0; side < 2; ++side) {
        SceneObject& o = scene.create_object(side == 0 ? "Confetti_Left" : "Confetti_Right", &holder);
        o.transform().set_position({side == 0 ? -2.5f : 2.5f, 0.5f, 3.0f});
        auto& ps = o.add_component<engine::ParticleSystem>();
        ps.looping = false;
        ps.play_on_awake = false;
        ps.duration = 1.0f;
        ps.emission_rate = 0.0f;
        ps.burst_count = 60;
        ps.start_color = tints[side];
        ps.end_color = engine::colors::yellow;
        ps.shape = engine::EmitShape::cone;
        ps.start_speed = 6.0f;
        ps.start_lifetime = 1.4f;
        ps.gravity_modifier = 0.6f;
        ps.simulation_space = engine::SimulationSpace::world;
        o.set_active(false);
        confetti.normal.push_back(&ps);
    }
}

void add_jingles(Scene& scene, const GameAssets& a) {
    SceneObject& o = scene.create_object("Ui_Animation_Manager");
    auto& source = o.add_component<engine::AudioSource>(a.win_clip);
    source.play_on_awake = false;
    source.set_volume(kJingleVolume);
    auto& animator = o.add_component<Ui_Animation_Manager>();
    animator.win = a.win_clip;
    animator.Gameover = a.lose_clip;
    animator.audio_source = &source;
}

// The short sounds, each at the level that sits it among the others (measured from the window's
// output: no event stands out from the rest by more than a few decibels).
void add_sound_board(Scene& scene, const GameAssets& a) {
    SceneObject& o = scene.create_object("Sound_Board");
    auto& source = o.add_component<engine::AudioSource>();
    auto& board = o.add_component<Sound_Board>();
    board.source = &source;
    using Cue = Sound_Board::Cue;
    auto set = [&board](Cue cue, const engine::AudioClipPtr& clip, float volume) {
        board.sounds[static_cast<size_t>(cue)] = {clip, volume};
    };
    set(Cue::hit, a.hit_clip, 0.45f);
    set(Cue::pop, a.pop_clips.empty() ? nullptr : a.pop_clips.front(), 0.26f);
    set(Cue::tap, a.tap_clip, 0.36f);
    set(Cue::coin_tick, a.coin_tick_clip, 0.28f);
    set(Cue::draw_tick, a.draw_tick_clip, 0.3f);
    set(Cue::draw_prize, a.draw_prize_clip, 0.32f);
    set(Cue::reward, a.reward_clip, 0.35f);
    board.pops = a.pop_clips;
}

// Every button of the screens taps when pressed.
void add_taps(Scene& scene) {
    for (engine::Button* b : scene.find_objects_of_type<engine::Button>(true))
        b->on_click.add(b, [] { Sound_Board::play(Sound_Board::Cue::tap); });
}

} // namespace

// ---- the managers ----

void build_game_scene(Scene& scene, const GameAssets& assets) {
    const SceneData& s = assets.data->scene;
    add_views(scene, s);
    add_services(scene, assets);
    const Screens screens = add_canvas(scene, s);
    add_confetti(scene);
    add_jingles(scene, assets);
    add_sound_board(scene, assets);

    auto& ui = scene.create_object("Ui_Manager").add_component<Ui_Manager>();
    ui.mainMenu_UI = {screens.main_menu};
    ui.Game_Ui_Normal = {screens.score_panel};
    ui.Game_Ui_timer = {screens.timer};
    ui.GameWinner_Ui = {screens.win};
    ui.GameOver_Ui = {screens.lose};
    ui.Shop_Ui = {screens.shop};
    // The shop screen is its own root: the shop state sets it in place before it slides in.
    ui.shop_Parent = screens.shop;
    ui.Players_Score = screens.score_rows;
    ui.timer_txt = screens.timer_text;
    ui.Max_Time = s.match_seconds;
    ui.Tutorials = screens.tutorials;
    SceneObject& menu = *screens.main_menu;
    ui.yourName = menu.find_child("Field_Name")->get_component<engine::InputField>();
    ui.yourName->on_value_changed.add(&ui, [&ui](const std::string&) { ui.onYourName_change(); });
    button_of(*menu.find_child("Button_Shop")).on_click.add(&ui, [&ui] { ui.Shop_MainMenu_UI(1); });
    if (SceneObject* quit = menu.find_child("Button_Quit"))
        button_of(*quit).on_click.add(&ui, &Ui_Manager::Quit);

    SceneObject& normal_tutorial = *screens.tutorials[0];
    auto& pages = *normal_tutorial.get_component<tuto_Normal>();
    button_of(*normal_tutorial.find_child("Tutorial_Page_1/Button_Tutorial_Next"))
        .on_click.add(&pages, &tuto_Normal::firstBuuton);
    const char* const done_paths[] = {"Tutorial_Page_2/Button_Tutorial_Done",
                                      "Tutorial_Page/Button_Tutorial_Done",
                                      "Tutorial_Page/Button_Tutorial_Done"};
    for (size_t i = 0; i < screens.tutorials.size(); ++i)
        button_of(*screens.tutorials[i]->find_child(done_paths[i]))
            .on_click.add(&ui, &Ui_Manager::tutorial_Done);
    // The two-page panel opens on its first page whenever it shows again.
    button_of(*normal_tutorial.find_child(done_paths[0])).on_click.add(&pages, [&pages] {
        for (SceneObject* o : pages.seconde)
            o->set_active(false);
        for (SceneObject* o : pages.first)
            o->set_active(true);
    });

    SceneObject& shop = *screens.shop;
    add_shop(scene, shop, assets);
    button_of(*shop.find_child("Button_Shop_Back")).on_click.add(&ui, [&ui] { ui.Shop_MainMenu_UI(0); });
    ui.balls_Button = shop.find_child("Button_Balls")->get_component<engine::Button>();
    ui.Clothes_Button = shop.find_child("Button_Clothes")->get_component<engine::Button>();
    // The tab on show is the one that cannot be pressed: it looks lit, the other one dimmed.
    for (engine::Button* tab : {ui.balls_Button, ui.Clothes_Button}) {
        tab->normal_tint = {0.5f, 0.55f, 0.65f, 0.9f};
        tab->disabled_tint = engine::colors::white;
    }
    ui.balls_Button->on_click.add(&ui, &Ui_Manager::show_Balls_Items);
    ui.Clothes_Button->on_click.add(&ui, &Ui_Manager::Show_Clothes_Itels);
    ui.Reward_shop_Button = {shop.find_child("Button_Reward_1"), shop.find_child("Button_Reward_2")};
    for (SceneObject* result : {screens.win, screens.lose})
        button_of(*result->find_child("Button_Shop_Result")).on_click.add(&ui, &Ui_Manager::Shop_GameOver_ui);

    // The coin manager sits on the win screen's controls it shows and hides.
    SceneObject& win = *screens.win;
    SceneObject* multiply = win.find_child("Button_Multiply");
    SceneObject* collect = win.find_child("Button_Collect");
    SceneObject* win_home = win.find_child("Button_Win_Home");
    auto& coins = scene.create_object("Score_Manager").add_component<Score_Manager>();
    coins.coins_Count_text = screens.coins_text;
    coins.coins_ToAdd_Text =
        win.find_child("Result_Card/Coins_ToAdd/Coins_ToAdd_Text")->get_component<engine::Text>();
    coins.Continue_Ad = {collect, win_home};
    coins.Ad_X_Ui = {multiply};
    coins.shop_control = win.find_child("Button_Shop_Result");
    button_of(*multiply->find_child("Button_No_Thanks"))
        .on_click.add(multiply, [multiply, collect, win_home] {
            multiply->set_active(false);
            collect->set_active(true);
            win_home->set_active(true);
        });
    // Collecting takes both continue controls away: the count that follows starts the next match,
    // and a second press would start it twice.
    // The shop control goes too: the screen is leaving, and a lone control left there does nothing.
    SceneObject* win_shop = coins.shop_control.get();
    button_of(*collect).on_click.add(&coins, [&coins, collect, win_home, win_shop] {
        collect->set_active(false);
        win_home->set_active(false);
        win_shop->set_active(false);
        coins.add_score();
    });

    auto& gm = scene.create_object("GameManager").add_component<GameManager>();
    gm.pos = s.spawn_positions;
    gm.PlayerPrefab = make_spawn_template(assets);
    gm.level_Config = make_level_templates(assets);
    gm.s_palyer_scor = screens.rows;
    gm.fading_Image = screens.fade;
    gm.m_player_Object_static = assets.identities;
    gm.m_player_Object = assets.identities;
    button_of(*menu.find_child("ButtonStart")).on_click.add(&gm, &GameManager::Button_Start);
    button_of(*win_home).on_click.add(&gm, &GameManager::Button_Home);
    button_of(*screens.lose->find_child("Button_Home")).on_click.add(&gm, &GameManager::Button_Home);
    // The adverts bind their controls (Replay among them: an interstitial comes first).
    add_ads(scene, assets);
    add_taps(scene);
}

} // namespace content
