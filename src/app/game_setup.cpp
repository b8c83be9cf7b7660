// Builds the game into a fresh world: the engine services the game needs, then the scene from assets/.
#include "app/game_setup.h"

#include "content/assets.h"
#include "content/class_fields.h"
#include "content/data_error.h"
#include "content/game_assets.h"
#include "content/game_scene.h"
#include "content/layers.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/effects_system.h"
#include "platform/render/pose_map.h"
#include "platform/render/sky.h"
#include "platform/sdk/ad_network_ticker.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace app {

bool build_game(engine::World& world, const Options& options) {
    // What a world built earlier in this process left in the class-wide fields goes first.
    content::reset_class_fields();
    world.screen().width = options.width;
    world.screen().height = options.height;

    // Services run in the order they are added; each joins the frame at its own fixed point.
    // Balls fly through each other: three players throw at one target at once, and a ball knocked
    // off its arc by a rival's would make an aimed throw miss for no fault of the thrower.
    world.service<engine::PhysicsWorld>().set_layers_collide(content::layers::ball, content::layers::ball,
                                                             false);
    world.service<engine::TweenManager>();
    world.service<engine::AnimatorSystem>();
    world.service<engine::UiSystem>();
    world.service<engine::EffectsSystem>();
    world.service<engine::Sky>();
    // The headless backend until a window installs its audio device.
    world.service<engine::AudioSystem>();
    world.service<engine::sdk::AdNetworkTicker>();
    // The pose the window draws for each of the characters' states, by the tags of animation.json.
    world.service<engine::PoseMap>() = {
        {"idle", engine::PoseKind::idle},        {"stand", engine::PoseKind::idle},
        {"throw", engine::PoseKind::throw_ball}, {"backward", engine::PoseKind::walk_back},
        {"win", engine::PoseKind::win},          {"lose", engine::PoseKind::lose}};

    content::layers::name_layers();
    content::GameAssets assets;
    try {
        assets = content::make_game_assets(content::load_game_data(content::assets_dir()));
    } catch (const content::DataError& e) {
        // The data is checked before anything is built: a bad file stops the game at once,
        // with no save file touched.
        engine::log::error(e.what());
        return false;
    }

    engine::Scene& scene = world.scene();
    scene.begin_load();
    content::build_game_scene(scene, assets);
    scene.end_load();
    return true;
}

} // namespace app
