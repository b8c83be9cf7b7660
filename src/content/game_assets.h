// What the builders share, made once from the data: materials, painted pictures, synthesised clips,
// the animation controller and the opponent identities.
#pragma once

#include <memory>
#include <vector>

#include "content/game_data.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/material.h"
#include "players/Player_OBject.h"

namespace content {

struct GameAssets {
    std::shared_ptr<const GameData> data;
    std::shared_ptr<const engine::AnimatorController> animation;
    std::vector<Player_OBject> identities;
    std::vector<engine::MaterialPtr> ball_materials; // index = ball id
    engine::MaterialPtr body;                        // every character's until it is dressed
    engine::MaterialPtr human_marker;
    engine::MaterialPtr trail;
    engine::AudioClipPtr throw_clip;
    engine::AudioClipPtr bounce_clip;
    engine::AudioClipPtr ambience_clip;
    engine::AudioClipPtr win_clip;  // the jingle of the win screen
    engine::AudioClipPtr lose_clip; // the jingle of the lose screen
};

// Keeps a shared copy of the data: templates built from it outlive the caller's copy.
GameAssets make_game_assets(GameData data);

// One material per colour, shared by every prop of that colour.
engine::MaterialPtr material_for(engine::Color color);

} // namespace content
