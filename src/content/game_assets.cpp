// The shared pieces the builders hand out: materials, pictures, clips, animation data, identities.
#include "content/game_assets.h"

#include <map>
#include <string>
#include <tuple>

#include "content/layers.h"
#include "content/paint.h"
#include "platform/audio/synthesizer.h"

namespace content {

// Turns the checked designer data into the shared objects the builders use: names for two physics
// layers, one cached material per colour, and a GameAssets bundle of materials, painted pictures
// and synthesised clips. make_game_assets first moves the data into shared ownership and then
// reads only that copy, so the bundle carries the very data it was built from. material_for stands
// apart from the bundle: its cache is static and serves every caller for the whole run. No sound
// is loaded; the clips are computed from numbers in the code, apart from the ambience, whose notes
// come from the scene data.
void layers::name_layers() {
    engine::LayerMask::set_layer_name(level, "Level");
    engine::LayerMask::set_layer_name(ball, "Ball");
}

engine::MaterialPtr material_for(engine::Color color) {
    // Props of one colour share their material, as a designer's asset would be shared.
    static std::map<std::tuple<float, float, float, float>, engine::MaterialPtr> cache;
    // Alpha is part of the key and the floats must match exactly, so two colours that differ by
    // the smallest step get a material each.
    const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
    // A new colour makes operator[] insert a null pointer; holding it by reference lets the next
    // line fill that same slot without a second lookup.
    auto& slot = cache[key];
    if (!slot) slot = engine::Material::make("prop", color);
    return slot;
}

GameAssets make_game_assets(GameData data) {
    GameAssets a;
    // The parameter is spent after this move, so everything below reads through d.
    auto shared = std::make_shared<const GameData>(std::move(data));
    const GameData& d = *shared;
    a.data = shared;
    // A separate copy of the controller with its own lifetime: holding it does not keep the rest
    // of the game data alive.
    a.animation = std::make_shared<const engine::AnimatorController>(d.animation);
    for (const IdentityData& id : d.identities)
        a.identities.push_back({id.name, id.id, paint_flag(id.flag, id.name + "_flag"),
                                engine::Material::make(id.name + "_body", id.body)});
    // A position in this list equals the ball id because parse_balls refuses ids that do not run
    // 0, 1, 2 in order.
    for (const BallLookData& b : d.balls)
        a.ball_materials.push_back(
            engine::Material::make(b.name, engine::colors::white, paint_ball(b.paint, b.name)));
    a.body = engine::Material::make("Body", d.character.body);
    a.human_body = engine::Material::make("Human_Body", d.character.human_body);
    a.human_marker = engine::Material::make("Human_Marker", d.character.human_marker);
    const engine::Color m = d.character.human_marker;
    // Each channel shrinks to 45% and is lifted by 0.25, which dulls the colour towards grey: 1.0
    // becomes 0.70 and 0.0 becomes 0.25. Alpha is kept.
    a.human_marker_idle = engine::Material::make(
        "Human_Marker_Idle", {m.r * 0.45f + 0.25f, m.g * 0.45f + 0.25f, m.b * 0.45f + 0.25f, m.a});
    a.trail = engine::Material::make("Trail", d.character.trail_color);

    namespace synth = engine::synth;
    a.throw_clip = synth::sweep("throw", 320.0f, 980.0f, 0.22f, engine::Waveform::triangle,
                                {0.005f, 0.05f, 0.6f, 0.08f}, 0.5f);
    a.miss_clip = synth::sweep("miss", 240.0f, 110.0f, 0.3f, engine::Waveform::sine,
                               {0.005f, 0.08f, 0.4f, 0.12f}, 0.5f);
    a.bounce_clip = synth::noise_burst("bounce", 0.18f, 0.25f, {0.002f, 0.04f, 0.3f, 0.1f}, 0.8f, 7);
    std::vector<engine::Note> notes;
    // The file decides only pitch and order, as the other two values are the same for each note.
    // parse_scene asks for at least one note, so the loop is not empty.
    for (int n : d.scene.ambience_notes)
        notes.push_back({engine::midi_frequency(n), 0.6f, 0.5f});
    a.ambience_clip =
        synth::jingle("ambience", notes, engine::Waveform::sine, {0.08f, 0.2f, 0.6f, 0.2f}, 0.4f);
    // A rising major arpeggio for a win, a falling minor line for a loss.
    a.win_clip = synth::jingle("win", {{engine::midi_frequency(72), 0.12f, 0.8f},
                                       {engine::midi_frequency(76), 0.12f, 0.8f},
                                       {engine::midi_frequency(79), 0.12f, 0.8f},
                                       {engine::midi_frequency(84), 0.4f, 1.0f}});
    a.lose_clip = synth::jingle("lose", {{engine::midi_frequency(67), 0.2f, 0.8f},
                                         {engine::midi_frequency(63), 0.2f, 0.8f},
                                         {engine::midi_frequency(60), 0.5f, 0.9f}});

    // The ball in the target: a soft knock (a low thud under a short falling tone).
    a.hit_clip = synth::mix(
        "hit", {synth::noise_burst("hit_thud", 0.14f, 0.12f, {0.001f, 0.03f, 0.25f, 0.08f}, 0.9f, 11),
                synth::sweep("hit_knock", 330.0f, 170.0f, 0.16f, engine::Waveform::sine,
                             {0.001f, 0.04f, 0.35f, 0.08f}, 0.8f)});
    // The mark's pop climbs a major scale with the streak: the fifth hit in a row sings highest.
    for (int step : {0, 2, 4, 5, 7, 9, 12}) {
        // Step 0 is note 76, about 659 Hz, swept from about 494 to 824 Hz. Step 12 is an octave
        // higher, so all three figures double.
        const float f = engine::midi_frequency(76 + step);
        // The size is read before the push, so the names count from 1: pop_1, pop_2 and so on.
        a.pop_clips.push_back(synth::sweep("pop_" + std::to_string(a.pop_clips.size() + 1), f * 0.75f,
                                           f * 1.25f, 0.11f, engine::Waveform::sine,
                                           {0.002f, 0.03f, 0.5f, 0.05f}, 0.8f));
    }
    a.tap_clip =
        synth::tone("tap", 880.0f, 0.05f, engine::Waveform::triangle, {0.001f, 0.015f, 0.3f, 0.03f}, 0.8f);
    a.coin_tick_clip = synth::tone("coin_tick", engine::midi_frequency(96), 0.035f,
                                   engine::Waveform::triangle, {0.001f, 0.01f, 0.3f, 0.02f}, 0.8f);
    a.draw_tick_clip = synth::tone("draw_tick", engine::midi_frequency(81), 0.07f, engine::Waveform::triangle,
                                   {0.002f, 0.02f, 0.4f, 0.04f}, 0.8f);
    a.draw_prize_clip = synth::jingle("draw_prize",
                                      {{engine::midi_frequency(79), 0.08f, 0.8f},
                                       {engine::midi_frequency(84), 0.08f, 0.8f},
                                       {engine::midi_frequency(88), 0.08f, 0.8f},
                                       {engine::midi_frequency(91), 0.3f, 1.0f}},
                                      engine::Waveform::triangle, {0.004f, 0.04f, 0.6f, 0.08f}, 0.7f);
    // Shares notes 84, 88 and 91 with the draw prize but climbs on to 96, and uses a sine where
    // the prize uses a triangle.
    a.reward_clip = synth::jingle("reward",
                                  {{engine::midi_frequency(84), 0.07f, 0.8f},
                                   {engine::midi_frequency(88), 0.07f, 0.8f},
                                   {engine::midi_frequency(91), 0.07f, 0.8f},
                                   {engine::midi_frequency(96), 0.25f, 0.9f}},
                                  engine::Waveform::sine, {0.003f, 0.03f, 0.6f, 0.08f}, 0.7f);
    return a;
}

} // namespace content
