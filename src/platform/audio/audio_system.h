// The world's audio service: owns the backend that sources play through.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/world.h"

namespace engine {

class HeadlessAudioBackend;

// One sound started: its clip's name, the game time it started at and the volume asked for.
struct StartedSound {
    std::string clip;
    double time = 0.0;
    float volume = 0.0f;
};

// Created on first use with the headless backend; the desktop front end installs its device
// backend before the scene loads (voices started on the old backend are forgotten when it is
// replaced). Sources reach it through of(world), which also brings the backend's clock up to the
// frame being run, so a sound started by the first component ever to ask is stamped right.
class AudioSystem : public Subsystem {
public:
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    static AudioSystem& of(World& world);

    void begin_frame(World& world) override;

    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The backend when it is the headless one (tests read its record), else null.
    HeadlessAudioBackend* headless() const;

    // Every start is noted in recent(), whether or not the device could play it: what the game
    // asked to be heard.
    VoiceId play(const AudioClipPtr& clip, float volume, bool loop);
    // The last kRecentSounds sounds started, oldest first.
    static constexpr std::size_t kRecentSounds = 32;
    const std::deque<StartedSound>& recent() const { return recent_; }
    void stop(VoiceId voice);
    void set_volume(VoiceId voice, float volume);
    void set_loop(VoiceId voice, bool loop);

private:
    void sync_clock(double game_time);

    std::unique_ptr<AudioBackend> backend_;
    double clock_ = -1.0;
    std::deque<StartedSound> recent_;
};

} // namespace engine
