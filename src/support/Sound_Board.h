// The game's short sounds in one place: each event's clip and its level, balanced against the others.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace engine {
class AudioSource;
}

// Every cue plays as a one-shot over whatever the board's source plays, so sounds of one moment
// (a hit's knock and its pop) overlap instead of cutting each other off. A scene without a board
// (a test bench) stays silent: play() then does nothing.
class Sound_Board : public engine::Component {
public:
    enum class Cue {
        hit,        // the ball in the target
        pop,        // the score mark lighting: one clip per streak step, each higher
        tap,        // a button pressed
        coin_tick,  // a coin count moving on
        draw_tick,  // a draw's highlight jumping
        draw_prize, // a draw's prize awarded
        reward,     // an advert's reward paid
    };
    static constexpr std::size_t kCues = 7;
    // Coin ticks closer together than this are one tick: a count runs for a second at any frame rate.
    static constexpr float kTickSpacing = 0.07f;

    struct Sound {
        engine::AudioClipPtr clip;
        float volume = 1.0f;
    };

    static inline Sound_Board* instance = nullptr;
    static void reset_statics() { instance = nullptr; }

    engine::AudioSource* source = nullptr;
    std::array<Sound, kCues> sounds{};
    // The pop's clips, lowest first; a streak past the last keeps the last.
    std::vector<engine::AudioClipPtr> pops;

    // `step` picks the pop (1 = the first hit of a streak); `scale` lowers a cue heard from further
    // away (an opponent's hit).
    static void play(Cue cue, int step = 1, float scale = 1.0f);

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void play_here(Cue cue, int step, float scale);
    double last_tick_ = -1.0;
};
