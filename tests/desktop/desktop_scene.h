// A small scene for the window tests: ground, boxes, a ball with a trail, a figure, sparks, a UI.
#pragma once

#include <memory>

#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/effects_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/pose_map.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "platform/world.h"

namespace desktop_test {

// Where the scene's marker panel lands in a 540 x 960 window (the canvas scales 1080 x 1920 by
// one half): pixels with the origin at the bottom-left.
inline constexpr engine::Vec2 kPanelMin{50.0f, 50.0f};
// The far corner follows from the panel built below: it starts at 100, 100 on the canvas and is
// 300 x 200, so it ends at 400, 300, which halves to 200, 150 in the window. Change the panel's
// box and both corners must change with it.
inline constexpr engine::Vec2 kPanelMax{200.0f, 150.0f};
inline constexpr engine::Color kPanelColor{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::Color kButtonColor{0.1f, 0.3f, 0.9f, 1.0f};
// A picture of fine checks, 16 x 16 pixels from here.
inline constexpr engine::Vec2 kChecksMin{350.0f, 50.0f};
// A green picture that keeps no pixels (painted on demand), 16 x 16 pixels from here.
inline constexpr engine::Vec2 kStampMin{420.0f, 50.0f};
// The colour the stamp's paint function fills with.
inline constexpr engine::Color kStampColor{0.1f, 0.8f, 0.2f, 1.0f};

// Handles into the built scene, filled in by build_demo_scene. The pointers own nothing: they
// refer to objects and components the scene holds, so they are good only as long as those exist.
// They stay null until the scene is built.
struct DemoScene {
    engine::SceneObject* ball = nullptr;
    engine::Button* button = nullptr;
    engine::InputField* field = nullptr;
    engine::Animator* figure = nullptr;
    // Raised by the start button's listener, once for each time on_click fires.
    int clicks = 0;
};

// Makes a child of the given parent with a rectangle on it. The pivot is the bottom-left corner,
// so position says where that corner lies relative to the anchor point, and anchor is a fraction
// of the parent: 0.5, 0 is the middle of its bottom edge. Sizes and positions are in canvas units,
// twice the window pixels of the constants above.
inline engine::SceneObject& ui_box(engine::Scene& scene, const char* name, engine::SceneObject& parent,
                                   engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = scene.create_object(name, &parent);
    auto& rt = o.add_component<engine::RectTransform>();
    rt.anchor = anchor;
    rt.pivot = {0.0f, 0.0f};
    rt.size = size;
    rt.set_anchored_position(position);
    return o;
}

// The caller keeps the result alive as long as the world (the button's listener writes into it).
inline void build_demo_scene(engine::World& world, DemoScene& out) {
    using namespace engine;
    Scene& scene = world.scene();
    world.service<EffectsSystem>();
    // The animator's Idle state is found here by its tag, while Throw has an empty tag and is
    // found by its name. A state that matches neither way falls back to the idle pose.
    world.service<PoseMap>() = {{"idle", PoseKind::idle}, {"Throw", PoseKind::throw_ball}};
    scene.begin_load();

    SceneObject& cam = scene.create_object("Main Camera");
    cam.set_tag(Camera::kMainTag);
    cam.add_component<Camera>().field_of_view = 55.0f;
    cam.transform().set_position({0.0f, 3.5f, -9.0f});
    // Aimed after it is placed, since the direction depends on where the camera stands: 11 units
    // ahead and 2.5 down, a tilt of about 13 degrees.
    cam.transform().look_at({0.0f, 1.0f, 2.0f});

    SceneObject& sun = scene.create_object("Sun");
    sun.add_component<DirectionalLight>();
    sun.transform().set_euler_angles({50.0f, 30.0f, 0.0f});

    SceneObject& ground = scene.create_object("Ground");
    ground.add_component<MeshRenderer>(PrimitiveShape::plane,
                                       Material::make("grass", {0.35f, 0.7f, 0.3f, 1.0f}));
    ground.transform().set_local_scale({3.0f, 1.0f, 3.0f});

    const Color crate{0.75f, 0.5f, 0.25f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        SceneObject& box = scene.create_object("Crate");
        box.add_component<MeshRenderer>(PrimitiveShape::box, Material::make("crate", crate));
        // The three crates stand at x = -3, 0 and 3, turned by 0, 20 and 40 degrees.
        box.transform().set_position({-3.0f + 3.0f * static_cast<float>(i), 0.5f, 6.0f});
        box.transform().set_euler_angles({0.0f, 20.0f * static_cast<float>(i), 0.0f});
    }
    SceneObject& pillar = scene.create_object("Pillar");
    pillar.add_component<MeshRenderer>(PrimitiveShape::cylinder,
                                       Material::make("stone", {0.7f, 0.7f, 0.75f, 1.0f}));
    pillar.transform().set_position({3.5f, 1.0f, 3.0f});

    SceneObject& ball = scene.create_object("Ball");
    ball.set_tag("Ball");
    ball.add_component<MeshRenderer>(PrimitiveShape::sphere,
                                     Material::make("ball", {1.0f, 0.55f, 0.1f, 1.0f}))
        .casts_shadow = true;
    auto& trail = ball.add_component<TrailRenderer>();
    trail.time = 0.6f;
    trail.start_color = {1.0f, 0.9f, 0.3f, 0.9f};
    ball.transform().set_position({-1.5f, 1.5f, 1.0f});
    ball.transform().set_local_scale(Vec3{0.5f});
    out.ball = &ball;

    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Idle", "idle", 2.0f, true, 1.0f, {}},
                          {"Throw", "", 0.8f, false, 1.0f, {{0.45f, "release"}}}};
    controller->triggers = {"Shoot"};
    using K = AnimatorCondition::Kind;
    // The trigger's name must match the one listed in triggers. Going back from Throw to Idle has
    // no condition, so nobody has to fire anything to end the throw.
    controller->transitions = {{"Idle", "Throw", {{K::trigger, "Shoot"}}, std::nullopt},
                               {"Throw", "Idle", {}, 1.0f}};
    SceneObject& figure = scene.create_object("Player");
    out.figure = &figure.add_component<Animator>(controller);
    figure.add_component<MeshRenderer>(PrimitiveShape::capsule,
                                       Material::make("shirt", {0.85f, 0.2f, 0.3f, 1.0f}));
    figure.transform().set_position({1.2f, 0.0f, 0.5f});
    figure.transform().set_euler_angles({0.0f, 200.0f, 0.0f});
    SceneObject& name = scene.create_object("Name", &figure);
    auto& label = name.add_component<Text3D>();
    label.text = "Player";
    label.size = 0.4f;
    name.transform().set_local_position({0.0f, 2.3f, 0.0f});
    // The label is a child of a figure turned by 200 degrees. Its angles are set with the world
    // setter, not a local one, so the text does not take over that turn.
    name.transform().set_euler_angles({0.0f, 0.0f, 0.0f});

    SceneObject& sparks = scene.create_object("Sparks");
    auto& ps = sparks.add_component<ParticleSystem>();
    ps.start_color = {1.0f, 1.0f, 0.4f, 1.0f};
    ps.end_color = {1.0f, 0.3f, 0.1f, 0.0f};
    // With 40 sparks a second that live one second each, about 40 are in the air once it has run
    // for a second. They fade out, as the end colour has zero alpha.
    ps.emission_rate = 40.0f;
    ps.start_speed = 2.0f;
    ps.start_lifetime = 1.0f;
    ps.gravity_modifier = 0.3f;
    sparks.transform().set_position({-3.0f, 1.2f, 6.0f});
    sparks.transform().set_euler_angles({-90.0f, 0.0f, 0.0f});

    SceneObject& canvas_object = scene.create_object("Canvas");
    canvas_object.set_tag("canvas");
    canvas_object.add_component<Canvas>();
    SceneObject& panel =
        ui_box(scene, "Panel", canvas_object, {0.0f, 0.0f}, {100.0f, 100.0f}, {300.0f, 200.0f});
    panel.add_component<Image>().color = kPanelColor;
    // One-pixel black and white checks drawn a quarter of their size: read through the smaller
    // levels of the picture's mipmap chain, they average to grey.
    auto checks = std::make_shared<Picture>("checks", 64, 64);
    // A pixel is white where x + y is odd, so every 2 x 2 block holds two white and two black ones
    // and already averages to half at the first smaller level.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checks->set_pixel(x, y, (x + y) % 2 ? colors::white : colors::black);
    // Window pixels are doubled back into canvas units: 350, 50 becomes 700, 100, and a side of 32
    // units covers 16 pixels.
    ui_box(scene, "Checks", canvas_object, {0.0f, 0.0f}, kChecksMin * 2.0f, {32.0f, 32.0f})
        .add_component<Image>()
        .picture = checks;
    // The paint function captures nothing, so it can run again at any later time. One flat colour
    // also means that stretching 8 x 8 pixels over 16 x 16 does not change what is seen.
    ui_box(scene, "Stamp", canvas_object, {0.0f, 0.0f}, kStampMin * 2.0f, {32.0f, 32.0f})
        .add_component<Image>()
        .picture = PaintedPicture::make("stamp", 8, 8, [](Picture& p) { p.fill(kStampColor); });

    // Centred: 250 units to each side of the middle. In the 540 x 960 window it covers x 145 to
    // 395 and y 200 to 280.
    SceneObject& start =
        ui_box(scene, "ButtonStart", canvas_object, {0.5f, 0.0f}, {-250.0f, 400.0f}, {500.0f, 160.0f});
    start.set_tag("ButtonStart");
    start.add_component<Image>().color = kButtonColor;
    out.button = &start.add_component<Button>();
    // The listener holds the address of this very DemoScene. A copy of it would keep its own
    // count, which clicks never reach.
    out.button->on_click.add(&out, [&out] { ++out.clicks; });
    SceneObject& caption = ui_box(scene, "Caption", start, {0.0f, 0.0f}, {0.0f, 0.0f}, {500.0f, 160.0f});
    auto& text = caption.add_component<Text>();
    text.text = "START";
    text.font_size = 90.0f;

    // Anchored to the top middle, so y counts down from the top edge: the box spans 1620 to 1740
    // on a canvas 1920 high, or 810 to 870 in window pixels.
    SceneObject& name_field =
        ui_box(scene, "NameField", canvas_object, {0.5f, 1.0f}, {-300.0f, -300.0f}, {600.0f, 120.0f});
    name_field.add_component<Image>().color = {1.0f, 1.0f, 1.0f, 0.9f};
    // Inset by 20 units on the left and on the right: 20 + 560 + 20 fills the field's 600.
    SceneObject& typed = ui_box(scene, "Typed", name_field, {0.0f, 0.0f}, {20.0f, 0.0f}, {560.0f, 120.0f});
    auto& typed_text = typed.add_component<Text>();
    typed_text.color = colors::black;
    typed_text.font_size = 60.0f;
    typed_text.alignment = TextAlignment::middle_left;
    out.field = &name_field.add_component<InputField>();
    // A plain pointer to the Text on the child object, so that child has to stay as long as the
    // field uses it.
    out.field->text_component = &typed_text;

    // Closed last, when the listener and the field's text pointer are already in place.
    scene.end_load();
}

} // namespace desktop_test
