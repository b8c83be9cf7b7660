// A player's hierarchy for tests, built the way the character templates build it, and handles to its parts.
#include "player_rig.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/assets.h"
#include "content/game_data.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "score/Player_Ui_Manager.h"
#include "support/single_audio_controller.h"
#include "support/tagsRootEnd.h"

using namespace engine;

namespace {

// The step back stands, then walks, as the game's own controller does, so step-back times are real.
struct GameStepBack {
    float brace = 0.0f; // seconds standing
    Vec3 walk{0.0f};    // root motion of the walk
};
// Loads the game data once, on the first call, and hands out the same values afterwards. A field
// keeps its zero when no state matches; if several states carry the tag "backward", the last one
// in the list gives the walk.
const GameStepBack& game_step_back() {
    static const GameStepBack step = [] {
        GameStepBack s;
        for (const AnimatorState& st : content::load_game_data(content::assets_dir()).animation.states) {
            if (st.tag == "backward") s.walk = st.root_motion;
            if (st.name == "Step_Back_Brace") s.brace = st.length;
        }
        return s;
    }();
    return step;
}

// Builds a fresh controller on each call, so rigs share no controller. Brace gets its length from
// the game data, but at least 0.01 s, so the state has a length even when the data gives 0.
std::shared_ptr<const AnimatorController> character_animations() {
    auto c = std::make_shared<AnimatorController>();
    c->states = {
        {"Idle", "idle", 1.0f, true, 1.0f, {}},
        {"Throw", "throw", 0.4f, false, 1.0f, {{0.5f, "testUniformShoot"}}},
        {"Backward", "walk", 1.0f, true, 1.0f, {}},
        {"Brace", "stand", std::max(game_step_back().brace, 0.01f), false, 1.0f, {}},
        {"Win", "end", 1.0f, false, 1.0f, {}},
        {"Lose", "end", 1.0f, false, 1.0f, {}},
    };
    using K = AnimatorCondition::Kind;
    // An empty source name means the transition can start from any state. Throw returns to Idle at
    // its end without a condition. Brace moves on to Backward only at its end and only while
    // "BackWard" is still true; if the flag drops earlier, it goes straight to Idle.
    c->transitions = {
        {"", "Idle", {{K::trigger, "Restart"}}, {}},
        {"", "Win", {{K::trigger, "win"}}, {}},
        {"", "Lose", {{K::trigger, "lose"}}, {}},
        {"Idle", "Throw", {{K::trigger, "Shoot"}}, {}},
        {"Throw", "Idle", {}, 1.0f},
        {"Idle", "Brace", {{K::is_true, "BackWard"}}, {}},
        {"Brace", "Backward", {{K::is_true, "BackWard"}}, 1.0f},
        {"Brace", "Idle", {{K::is_false, "BackWard"}}, {}},
        {"Backward", "Idle", {{K::is_false, "BackWard"}}, {}},
    };
    // Index 2 is "Backward" in the list above; inserting or reordering states means changing this
    // index too.
    c->states[2].root_motion = game_step_back().walk;
    c->triggers = {"Shoot", "Restart", "win", "lose"};
    c->booleans = {"BackWard"};
    return c;
}

// Makes a clip of 441 equal samples in memory, so no sound file is needed.
AudioClipPtr clip(const char* name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(441, 0.1f));
}

// The object names and parents used here are a contract with rig_of, which finds the parts by
// name. Character, path and ball are siblings under the root, so moving the character does not
// drag the other two along.
SceneObject& build(Scene& scene, const RigOptions& o) {
    SceneObject& root = scene.create_object("player");

    SceneObject& character = scene.create_object("character", &root);
    auto& player = character.add_component<Player_Controller>();
    character.add_component<Animator>(character_animations());
    character.add_component<Player_Ui_Manager>();
    character.add_component<AudioSource>();
    character.add_component<single_audio_controller>();
    player.playerMesh = &character.add_component<MeshRenderer>(PrimitiveShape::capsule, nullptr);
    player.shoot = clip("shoot");
    for (int i = 0; i < o.outfits; ++i) {
        // Outfits start hidden and are pushed in creation order, so the list index is the outfit
        // id.
        SceneObject& outfit = scene.create_object("outfit" + std::to_string(i), &character);
        outfit.set_active(false);
        player.list_Clothes.push_back(&outfit);
    }
    for (int i = 0; i < o.ball_looks; ++i)
        player.list_ball_materials.push_back(Material::make("ball" + std::to_string(i), colors::white));

    SceneObject& path = scene.create_object("curve_path", &root);
    path.set_tag("curve_path");
    // This 0.5 is the height that the round tests expect for the path after a step back.
    path.transform().set_local_position({0.0f, 0.5f, 0.0f});
    // Points are placed relative to the container. With the default five, p4 gets the end marker;
    // an empty path leaves the container without points or marker.
    for (size_t i = 0; i < o.path.size(); ++i) {
        SceneObject& point = scene.create_object("p" + std::to_string(i), &path);
        point.transform().set_local_position(o.path[i]);
        if (i + 1 == o.path.size()) point.add_component<tagsRootEnd>();
    }

    SceneObject& ball = scene.create_object("ball", &root);
    ball.set_tag("Ball");
    auto& body = ball.add_component<Rigidbody>();
    // Without angular drag the physics does not damp the spin.
    body.set_angular_drag(0.0f);
    ball.add_component<SphereCollider>().set_radius(0.2f);
    ball.add_component<MeshRenderer>(PrimitiveShape::sphere, nullptr);
    auto& flight = ball.add_component<ParabolaController>();
    flight.trail = &ball.add_component<TrailRenderer>();
    flight.ParabolaRoot = &path;
    flight.Speed = o.speed;
    flight.speedTork = o.spin;
    flight.bounce_audio = clip("bounce");
    flight.lookat = &scene.create_object("ball_look_at", &ball);
    for (int i = 0; i < o.effects; ++i) {
        SceneObject& effect = scene.create_object("effect" + std::to_string(i), &ball);
        flight.effect_trail_basic.push_back(&effect.add_component<ParticleSystem>());
    }
    return root;
}

} // namespace

// The options are captured by value, because the default argument is a temporary that is gone by
// the time the template is instantiated.
Template player_template(const RigOptions& options) {
    return Template("test player", [options](Scene& scene) -> SceneObject& { return build(scene, options); });
}

// Collects plain, non-owning pointers, which are valid only while the scene objects live. The root
// must come from build: the three named children are used without a null check.
PlayerRig rig_of(SceneObject& root) {
    PlayerRig r;
    r.root = &root;
    r.character = root.find_child("character");
    r.path = root.find_child("curve_path");
    r.ball = root.find_child("ball");
    for (SceneObject* p : r.path->children())
        r.points.push_back(p);
    r.player = r.character->get_component<Player_Controller>();
    r.animator = r.character->get_component<Animator>();
    r.body_look = r.character->get_component<MeshRenderer>();
    r.flight = r.ball->get_component<ParabolaController>();
    r.body = r.ball->get_component<Rigidbody>();
    // The trail and effects are read back from the flight component, so they are the very ones it
    // was wired to.
    r.trail = r.flight->trail;
    r.effects = r.flight->effect_trail_basic;
    r.ball_look = r.ball->get_component<MeshRenderer>();
    return r;
}
