// The world's audio service: owns the backend that sources play through.
#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/world.h"

namespace engine {

class HeadlessAudioBackend;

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

    VoiceId play(const AudioClipPtr& clip, float volume, bool loop);
    void stop(VoiceId voice);
    void set_volume(VoiceId voice, float volume);
    void set_loop(VoiceId voice, bool loop);

private:
    void sync_clock(double game_time);

    std::unique_ptr<AudioBackend> backend_;
    double clock_ = -1.0;
};

} // namespace engine
