// Building the players' hierarchy: character, path container with its points, ball with its effects.
#include "content/character_templates.h"

#include "content/layers.h"
#include "content/props.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "players/Player_start.h"
#include "players/Throw_Cue.h"
#include "score/Player_Ui_Manager.h"
#include "support/single_audio_controller.h"
#include "support/tagsRootEnd.h"

namespace content {

namespace {

// Offset of the path from the player's root. The ball is a sibling of the path, not its child, so
// add_ball adds this offset again to start the ball over the first point.
const engine::Vec3 kPathLocal{0.0f, 0.5f, 0.0f};
constexpr float kOverheadHeight = 2.4f;
// At this scale the 160 by 90 canvas of add_overhead measures 1.6 by 0.9 metres.
constexpr float kOverheadScale = 0.01f; // canvas units to metres
// Heights on the figure, which stands about 1.8 tall: its neck, and a little under its hips.
constexpr float kNeckHeight = 1.6f;
constexpr float kHipHeight = 0.7f;

engine::SceneObject& add_mesh(engine::Scene& scene, engine::SceneObject& parent, const char* name,
                              engine::PrimitiveShape shape, engine::Vec3 pos, engine::Vec3 scale,
                              engine::MaterialPtr material) {
    engine::SceneObject& o = scene.create_object(name, &parent);
    o.transform().set_local_position(pos);
    o.transform().set_local_scale(scale);
    o.add_component<engine::MeshRenderer>(shape, std::move(material));
    return o;
}

// Adds the flag and the name above the head and hands their components to the Player_Ui_Manager on
// the character. Everything hangs from "OverHead", so moving or scaling that object carries both
// along.
Player_Ui_Manager& add_overhead(engine::Scene& scene, engine::SceneObject& character) {
    auto& look = character.add_component<Player_Ui_Manager>();
    engine::SceneObject& overhead = scene.create_object("OverHead", &character);
    overhead.transform().set_local_position({0.0f, kOverheadHeight, 0.0f});
    overhead.transform().set_local_scale(engine::Vec3(kOverheadScale));
    auto& canvas = overhead.add_component<engine::Canvas>();
    canvas.mode = engine::CanvasMode::world;
    canvas.world_size = {160.0f, 90.0f};
    look.Player_OverHead = &canvas;

    engine::SceneObject& flag = scene.create_object("Flag", &overhead);
    flag.add_component<engine::RectTransform>().size = {48.0f, 32.0f};
    flag.transform().set_local_position({0.0f, 25.0f, 0.0f});
    look.Player_Flag = &flag.add_component<engine::Image>();
    look.Player_Flag->raycast_target = false;

    engine::SceneObject& name = scene.create_object("Name", &overhead);
    name.transform().set_local_position({0.0f, -15.0f, 0.0f});
    auto& text = name.add_component<engine::Text3D>();
    text.size = 30.0f;
    look.Floating_Name = &text;
    return look;
}

// An outfit's piece rides the part of the figure it sits on: from the neck up the head (a cap, a
// crown), down to the hips the chest (a scarf, a backpack, a cape); lower down it stays put.
engine::WornOn worn_on(const PropData& part) {
    // The higher bound is tested first and both bounds are included: a part at 1.6 goes with the
    // head, one at 0.7 with the chest, and one at 0.69 with neither. Swapping the tests would send
    // caps to the chest.
    if (part.position.y >= kNeckHeight) return engine::WornOn::head;
    if (part.position.y >= kHipHeight) return engine::WornOn::chest;
    return engine::WornOn::none;
}

// Builds every outfit up front as a hidden child of the character, so changing clothes is a matter
// of switching objects on and off. The list keeps the order of the data, whatever the ids are.
std::vector<engine::SceneObject*> add_outfits(engine::Scene& scene, engine::SceneObject& character,
                                              const std::vector<OutfitData>& outfits) {
    std::vector<engine::SceneObject*> list;
    for (const OutfitData& outfit : outfits) {
        engine::SceneObject& o =
            scene.create_object("Outfit_" + std::to_string(outfit.id) + "_" + outfit.name, &character);
        // The outfit object stays at the character's origin, so a part's own y is its height on
        // the figure, which is what worn_on compares.
        for (const PropData& part : outfit.parts)
            add_prop(scene, &o, part).get_component<engine::MeshRenderer>()->worn_on = worn_on(part);
        o.set_active(false);
        list.push_back(&o);
    }
    return list;
}

// Turns the path points into child objects, placed relative to "Path". The points need the names
// given below, because the flight takes their order from them.
engine::SceneObject& add_path(engine::Scene& scene, engine::SceneObject& root, const CharacterData& c) {
    engine::SceneObject& path = scene.create_object("Path", &root);
    path.set_tag("curve_path");
    path.transform().set_local_position(kPathLocal);
    for (size_t i = 0; i < c.path_points.size(); ++i) {
        // The flight sorts its points by name: single digits keep the data's order up to ten.
        const std::string n =
            (c.path_points.size() > 10 && i < 10 ? "Point_0" : "Point_") + std::to_string(i);
        // With 12 points the names run Point_00 to Point_09, then Point_10 and Point_11. Unpadded,
        // Point_10 would sort before Point_2 and the ball would visit the points out of order.
        engine::SceneObject& point = scene.create_object(n, &path);
        point.transform().set_local_position(c.path_points[i]);
        // The end marker goes by index, so an end_point outside the list marks no point at all.
        if (static_cast<int>(i) == c.end_point) point.add_component<tagsRootEnd>();
    }
    return path;
}

// Needs at least one path point and one ball material, as it takes the front of both lists. The
// path is passed in because the flight keeps a pointer to it.
ParabolaController& add_ball(engine::Scene& scene, engine::SceneObject& root, engine::SceneObject& path,
                             const GameAssets& a) {
    const CharacterData& c = a.data->character;
    engine::SceneObject& ball = scene.create_object("Ball", &root);
    ball.set_tag("Ball");
    ball.set_layer(layers::ball);
    // One unit above the first path point: a first point at (0, 0, 0) puts the ball at (0, 1.5, 0)
    // under the root, 0.5 from the path's offset and 1 from here.
    ball.transform().set_local_position(kPathLocal + c.path_points.front() + engine::Vec3(0.0f, 1.0f, 0.0f));
    // The scale is the diameter, so a radius of 0.25 gives 0.5. Children of the ball, such as the
    // effects and Ball_LookAt, sit under this scale too.
    ball.transform().set_local_scale(engine::Vec3(2.0f * c.ball_radius));
    ball.add_component<engine::MeshRenderer>(engine::PrimitiveShape::sphere, a.ball_materials.front())
        .casts_shadow = true;
    ball.add_component<engine::Rigidbody>().set_mass(c.ball_mass);
    ball.add_component<engine::SphereCollider>();
    auto& trail = ball.add_component<engine::TrailRenderer>();
    // Off from the start, so a ball that is merely placed or moved into position draws no streak.
    // The flight gets a pointer to the trail below.
    trail.emitting = false;
    trail.time = c.trail_time;
    trail.start_width = c.trail_width;
    trail.start_color = c.trail_color;
    // The same colour with zero alpha, so the tail fades out without shifting its hue.
    trail.end_color = {c.trail_color.r, c.trail_color.g, c.trail_color.b, 0.0f};
    trail.material = a.trail;

    auto& flight = ball.add_component<ParabolaController>();
    flight.ParabolaRoot = &path;
    flight.Speed = c.ball_speed;
    flight.speedTork = c.ball_spin;
    flight.bounce_audio = a.bounce_clip;
    flight.trail = &trail;
    for (const EffectData& fx : c.flight_effects) {
        engine::SceneObject& e = scene.create_object(fx.name, &ball);
        auto& ps = e.add_component<engine::ParticleSystem>();
        ps.start_color = fx.color;
        ps.end_color = {fx.color.r, fx.color.g, fx.color.b, 0.0f};
        ps.emission_rate = fx.rate;
        ps.start_size = fx.size;
        ps.start_speed = 0.6f;
        ps.start_lifetime = 0.5f;
        ps.shape = engine::EmitShape::sphere;
        ps.radius = 0.5f;
        // Particles stay where they were emitted and form a wake behind the ball; in local space
        // they would travel along with it.
        ps.simulation_space = engine::SimulationSpace::world;
        // Each effect waits switched off, and the flight reaches it through effect_trail_basic,
        // which keeps the data's order.
        e.set_active(false);
        flight.effect_trail_basic.push_back(&ps);
    }
    engine::SceneObject& look_at = scene.create_object("Ball_LookAt", &ball);
    flight.lookat = &look_at;
    return flight;
}

} // namespace

// Returns a recipe: the objects are made when the stored function is run with a scene. It captures
// the assets and the name by value, so it doesn't depend on the caller's variables still being
// there.
engine::Template make_character_template(const GameAssets& assets, bool human) {
    const std::string name = human ? "Player_Human" : "Player_Opponent";
    return engine::Template(name, [assets, human, name](engine::Scene& scene) -> engine::SceneObject& {
        const GameData& d = *assets.data;
        engine::SceneObject& root = scene.create_object(name);

        engine::SceneObject& character = scene.create_object("Character", &root);
        character.add_component<engine::Animator>(assets.animation);
        auto& player = character.add_component<Player_Controller>();
        character.add_component<engine::AudioSource>();
        character.add_component<single_audio_controller>();
        Player_Ui_Manager& look = add_overhead(scene, character);
        if (human) look.human_body = assets.human_body;

        // The body's renderer sits beside the animator: the window draws the posed figure in
        // that renderer's material, so dressing the body is changing this one material.
        auto& body =
            character.add_component<engine::MeshRenderer>(engine::PrimitiveShape::capsule, assets.body);
        if (human) {
            // The ring starts in the idle material, the same one the cue gets as idle_look, so it
            // looks right before the cue first changes it.
            engine::SceneObject& ring =
                add_mesh(scene, character, "Human_Marker", engine::PrimitiveShape::cylinder,
                         {0.0f, 0.02f, 0.0f}, {0.8f, 0.01f, 0.8f}, assets.human_marker_idle);
            auto& cue = character.add_component<Throw_Cue>();
            cue.player = &player;
            cue.ring = ring.get_component<engine::MeshRenderer>();
            cue.ready_look = assets.human_marker;
            cue.idle_look = assets.human_marker_idle;
        }

        player.mask = layers::aim;
        player.shoot = assets.throw_clip;
        player.miss = assets.miss_clip;
        // This is the renderer added above, so the material the player changes is the one the
        // figure is drawn with.
        player.playerMesh = &body;
        player.list_Clothes = add_outfits(scene, character, d.outfits);
        player.list_ball_materials = assets.ball_materials;
        // The score text hangs from the screen canvas and not from the player's root, so it is no
        // part of the returned hierarchy. Without a canvas no text is made and Score isn't
        // assigned here.
        if (engine::SceneObject* canvas = scene.find_with_tag("canvas")) {
            engine::SceneObject& score = scene.create_object(name + "_Score", canvas);
            score.add_component<engine::RectTransform>().size = {200.0f, 60.0f};
            player.Score = &score.add_component<engine::Text>();
            player.Score->font_size = 36.0f;
        }

        // The path comes before the ball, whose flight is given its address.
        engine::SceneObject& path = add_path(scene, root, d.character);
        add_ball(scene, root, path, assets);
        return root;
    });
}

engine::Template make_spawn_template(const GameAssets& assets) {
    engine::Template opponent = make_character_template(assets, false);
    engine::Template human = make_character_template(assets, true);
    return engine::Template("Player_Start", [opponent, human](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& root = scene.create_object("Player_Start");
        auto& start = root.add_component<Player_start>();
        // The order matters: index 0 is the opponent and index 1 the human, which the id_Item of 1
        // below selects. Swapping the two would make this start spawn an opponent.
        start.players_prefabs = {opponent, human};
        start.id_Item = 1;
        return root;
    });
}

} // namespace content
