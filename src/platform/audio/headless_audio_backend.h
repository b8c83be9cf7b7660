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

// The record is a history of the latest events, not the whole run: a long headless game would
// otherwise grow it for ever. Past history_limit() events the oldest are let go (in batches, so
// recording stays cheap), and voices never stopped are forgotten oldest first past
// kOpenVoiceLimit (a one-shot that ran out on its own is never stopped by anyone).
class HeadlessAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t kDefaultHistory = 8192;
    static constexpr std::size_t kOpenVoiceLimit = 1024;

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
    // At least this many of the latest events are kept (at most twice as many).
    std::size_t history_limit() const { return history_limit_; }
    void set_history_limit(std::size_t events) { history_limit_ = events < 1 ? 1 : events; }
    // Events let go so far, oldest first.
    std::size_t dropped_events() const { return dropped_; }

private:
    struct Voice {
        VoiceId id;
        std::string clip;
    };
    const Voice* find(VoiceId id) const;
    void record(AudioEvent event);

    std::vector<AudioEvent> events_;
    std::vector<Voice> open_;
    std::size_t history_limit_ = kDefaultHistory;
    std::size_t dropped_ = 0;
    VoiceId next_ = 1;
    double now_ = 0.0;
};

} // namespace engine
