// The game scene: what stands in it from the first frame, and how the game's components are wired.
//
// Sections: views (light, camera, rig), services in the scene (input, sound, sky, pool),
// the screen canvas (caption, screens, score rows, fade), the managers.
#include "content/game_scene.h"

#include "content/character_templates.h"
#include "content/level_templates.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "players/Camera_Follow.h"
#include "players/InputTouch.h"
#include "score/Single_Player_Score.h"
#include "support/FpsCount.h"
#include "support/Global_sound_Ambiance.h"
#include "support/Object_Pooling.h"
#include "support/dsqdq.h"
#include "support/set_skybox.h"
#include "ui/Ui_Manager.h"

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

struct Screens {
    SceneObject* score_panel = nullptr;
    engine::Text* timer_text = nullptr;
    std::vector<SceneObject*> tutorials;
    SceneObject* main_menu = nullptr;
    SceneObject* start_button = nullptr;
    SceneObject* normal = nullptr;
    SceneObject* timer = nullptr;
    SceneObject* win = nullptr;
    SceneObject* lose = nullptr;
    SceneObject* shop = nullptr;
    std::vector<Single_Player_Score*> rows;
    engine::Image* fade = nullptr;
};

Screens add_canvas(Scene& scene, const SceneData& s) {
    SceneObject& canvas = scene.create_object("Canvas");
    canvas.set_tag("canvas");
    canvas.add_component<engine::Canvas>();

    SceneObject& caption =
        add_element(scene, canvas, "Level_Caption", {0.0f, -120.0f}, {600.0f, 160.0f}, {0.5f, 1.0f});
    auto& levels = caption.add_component<World_Level_Controller>();
    levels.Level_N = &add_text(scene, caption, "Level_Text", {0.0f, 30.0f}, {600.0f, 80.0f}, 64.0f);
    for (int i = 0; i < s.sub_level_marks; ++i) {
        const float x = (static_cast<float>(i) - (s.sub_level_marks - 1) / 2.0f) * 70.0f;
        SceneObject& mark = add_element(scene, caption, "SubLevel_Mark_" + std::to_string(i + 1), {x, -40.0f},
                                        {50.0f, 50.0f});
        mark.add_component<engine::Image>().color = {1.0f, 0.82f, 0.2f, 1.0f};
        levels.images.push_back(&mark);
    }

    add_text(scene, canvas, "Fps", {90.0f, -40.0f}, {180.0f, 50.0f}, 30.0f, {0.0f, 1.0f});
    canvas.find_child("Fps")->add_component<FpsCount>().fps =
        canvas.find_child("Fps")->get_component<engine::Text>();

    Screens out;
    out.main_menu = &add_screen(scene, canvas, "MainMenu_Ui");
    SceneObject& start =
        add_element(scene, *out.main_menu, "Button_Start", {0.0f, -600.0f}, {520.0f, 160.0f});
    start.set_tag("ButtonStart");
    start.add_component<engine::Image>().color = {0.15f, 0.65f, 0.3f, 1.0f};
    start.add_component<engine::Button>();
    add_text(scene, start, "Label", {0.0f, 0.0f}, {520.0f, 160.0f}, 72.0f).text = "PLAY";
    out.start_button = &start;

    out.normal = &add_screen(scene, canvas, "Game_Ui_Normal");
    SceneObject& panel =
        add_element(scene, *out.normal, "Score_Panel", {0.0f, -320.0f}, {900.0f, 240.0f}, {0.5f, 1.0f});
    for (int p = 0; p < 3; ++p) {
        SceneObject& row = add_element(scene, panel, "Player_Score_" + std::to_string(p),
                                       {(p - 1) * 300.0f, 0.0f}, {280.0f, 60.0f});
        out.rows.push_back(&row.add_component<Single_Player_Score>());
        for (int m = 0; m < kMarksPerRow; ++m)
            add_element(scene, row, "Mark_" + std::to_string(m), {(m - 2) * 52.0f, 0.0f}, {44.0f, 44.0f})
                .add_component<engine::Image>()
                .color = {1.0f, 0.85f, 0.1f, 1.0f};
    }
    out.timer = &add_screen(scene, canvas, "Game_Ui_Timer");
    out.timer_text =
        &add_text(scene, *out.timer, "Timer_Text", {0.0f, -300.0f}, {400.0f, 100.0f}, 80.0f, {0.5f, 1.0f});
    // FIXME(match): the tutorial panels get their pages and texts with the tutorials; until then
    // each is a plain panel whose one button closes it.
    for (const char* mode : {"Normal", "Timer", "Bonus"}) {
        SceneObject& tutorial = add_screen(scene, canvas, std::string("Tutorial_") + mode);
        SceneObject& done =
            add_element(scene, tutorial, "Button_Tutorial_Done", {0.0f, -600.0f}, {520.0f, 160.0f});
        done.add_component<engine::Image>().color = {0.2f, 0.45f, 0.85f, 1.0f};
        done.add_component<engine::Button>();
        add_text(scene, done, "Label", {0.0f, 0.0f}, {520.0f, 160.0f}, 72.0f).text = "OK";
        out.tutorials.push_back(&tutorial);
    }
    // FIXME(match): the result and shop screens get their texts and controls with the match screens.
    out.win = &add_screen(scene, canvas, "GameWinner_Ui");
    out.lose = &add_screen(scene, canvas, "GameOver_Ui");
    out.shop = &add_screen(scene, canvas, "Shop_Ui");

    SceneObject& fade =
        add_element(scene, canvas, "Fading_Image", {0.0f, 0.0f}, engine::Canvas::kReferenceResolution);
    out.fade = &fade.add_component<engine::Image>();
    out.fade->color = {s.fade_color.r, s.fade_color.g, s.fade_color.b, 0.0f};
    fade.set_active(false);
    return out;
}

} // namespace

// ---- the managers ----

void build_game_scene(Scene& scene, const GameAssets& assets) {
    const SceneData& s = assets.data->scene;
    add_views(scene, s);
    add_services(scene, assets);
    const Screens screens = add_canvas(scene, s);

    auto& ui = scene.create_object("Ui_Manager").add_component<Ui_Manager>();
    ui.mainMenu_UI = {screens.main_menu};
    ui.Game_Ui_Normal = {screens.normal};
    ui.Game_Ui_timer = {screens.timer};
    ui.GameWinner_Ui = {screens.win};
    ui.GameOver_Ui = {screens.lose};
    ui.Shop_Ui = {screens.shop};
    ui.Players_Score = screens.score_panel;
    ui.timer_txt = screens.timer_text;
    ui.Max_Time = s.match_seconds;
    ui.Tutorials = screens.tutorials;
    for (SceneObject* tutorial : screens.tutorials)
        tutorial->find_child("Button_Tutorial_Done")
            ->get_component<engine::Button>()
            ->on_click.add(&ui, &Ui_Manager::tutorial_Done);

    auto& gm = scene.create_object("GameManager").add_component<GameManager>();
    gm.pos = s.spawn_positions;
    gm.PlayerPrefab = make_spawn_template(assets);
    gm.level_Config = make_level_templates(assets);
    gm.s_palyer_scor = screens.rows;
    gm.fading_Image = screens.fade;
    gm.m_player_Object_static = assets.identities;
    gm.m_player_Object = assets.identities;
    screens.start_button->get_component<engine::Button>()->on_click.add(&gm, &GameManager::Button_Start);
}

} // namespace content
