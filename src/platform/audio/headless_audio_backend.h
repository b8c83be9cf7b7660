// The audio backend of tests and headless runs: plays nothing, writes down everything asked of it.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

enum class AudioEventKind { play, stop, volume, loop };

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::play;
    VoiceId voice = kNoVoice;
    std::string clip; // the clip's name
    float volume = 1.0f;
    bool loop = false;
    double time = 0.0; // game time of the frame it was asked in
};

class HeadlessAudioBackend : public AudioBackend {
public:
    void set_clock(double game_time) override { now_ = game_time; }
    VoiceId play(const AudioClipPtr& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_loop(VoiceId voice, bool loop) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    // Only the play events, in order: what a listener would have heard start.
    std::vector<AudioEvent> plays() const;
    // Voices started and not stopped (a clip that ran out on its own still counts: devices tell
    // the game nothing, AudioSource keeps that clock).
    std::size_t open_voices() const { return open_.size(); }
    void clear() { events_.clear(); }

private:
    struct Voice {
        VoiceId id;
        std::string clip;
    };
    const Voice* find(VoiceId id) const;

    std::vector<AudioEvent> events_;
    std::vector<Voice> open_;
    VoiceId next_ = 1;
    double now_ = 0.0;
};

} // namespace engine
