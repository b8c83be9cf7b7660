// The game's short sounds: one board plays them all, each at its balanced level.
#include "support/Sound_Board.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/world.h"

void Sound_Board::on_create() {
    instance = this;
    if (!source) source = get_component<engine::AudioSource>();
}

void Sound_Board::on_destroy() {
    // A board destroyed after a newer one has registered leaves the newer one in place.
    if (instance == this) instance = nullptr;
}

void Sound_Board::play(Cue cue, int step, float scale) {
    if (instance) instance->play_here(cue, step, scale);
}

void Sound_Board::play_here(Cue cue, int step, float scale) {
    if (!source || !object().active_in_hierarchy()) return;
    const Sound& sound = sounds[static_cast<std::size_t>(cue)];
    engine::AudioClipPtr clip = sound.clip;
    // With three pop clips, step 0 or 1 gives index 0 and step 5 gives index 2; with none, the
    // cue's own entry in sounds plays.
    if (cue == Cue::pop && !pops.empty())
        clip = pops[static_cast<std::size_t>(std::clamp(step, 1, static_cast<int>(pops.size())) - 1)];
    if (!clip) return;
    if (cue == Cue::coin_tick) {
        const double now = world().time().time;
        // A dropped tick leaves last_tick_ alone, so ticks every 0.03 s sound at 0, 0.09 and 0.18;
        // a clock that has gone back lets the tick through.
        if (last_tick_ >= 0.0 && now >= last_tick_ && now - last_tick_ < kTickSpacing) return;
        last_tick_ = now;
    }
    source->play_one_shot(clip, std::clamp(sound.volume * scale, 0.0f, 1.0f));
}
