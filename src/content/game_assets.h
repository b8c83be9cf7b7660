// What the builders share, made once from the data: materials, painted pictures, synthesised clips,
// the animation controller and the opponent identities.
#pragma once

#include <memory>
#include <vector>

#include "content/game_data.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/material.h"
#include "support/Player_OBject.h"

namespace content {

struct GameAssets {
    std::shared_ptr<const GameData> data;
    std::shared_ptr<const engine::AnimatorController> animation;
    std::vector<Player_OBject> identities;
    std::vector<engine::MaterialPtr> ball_materials; // index = ball id
    engine::MaterialPtr body;                        // every character's until it is dressed
    engine::MaterialPtr human_body;                  // the human player's, always
    engine::MaterialPtr human_marker;                // the ring while the human player may throw
    engine::MaterialPtr human_marker_idle;           // the ring the rest of the time
    engine::MaterialPtr trail;
    engine::AudioClipPtr throw_clip;
    engine::AudioClipPtr miss_clip; // a dull drop when the human player's throw misses
    engine::AudioClipPtr bounce_clip;
    engine::AudioClipPtr ambience_clip;
    engine::AudioClipPtr win_clip;  // the jingle of the win screen
    engine::AudioClipPtr lose_clip; // the jingle of the lose screen
    // The short sounds of the sound board (support/Sound_Board.h): the ball in the target, the
    // score mark's pop (one per streak step, rising), a button, a coin count, a draw's highlight and
    // prize, an advert's reward.
    engine::AudioClipPtr hit_clip;
    std::vector<engine::AudioClipPtr> pop_clips;
    engine::AudioClipPtr tap_clip;
    engine::AudioClipPtr coin_tick_clip;
    engine::AudioClipPtr draw_tick_clip;
    engine::AudioClipPtr draw_prize_clip;
    engine::AudioClipPtr reward_clip;
};

// Keeps a shared copy of the data: templates built from it outlive the caller's copy.
GameAssets make_game_assets(GameData data);

// One material per colour, shared by every prop of that colour.
engine::MaterialPtr material_for(engine::Color color);

} // namespace content
