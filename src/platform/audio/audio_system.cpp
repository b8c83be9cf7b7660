// AudioSystem: forwards voices to the backend and gives it the game clock every frame.
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/headless_audio_backend.h"

namespace engine {

// Passes the sources' requests on to the one backend it owns, falling back to the headless one
// when given none. Volumes are clamped to [0, 1] and requests for kNoVoice are dropped here,
// before they reach the backend. Both of() and begin_frame sync the clock, and clock_ holds the
// last time sent so that the backend hears only of changes.
AudioSystem::AudioSystem() : backend_(std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<HeadlessAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::of(World& world) {
    AudioSystem& audio = world.service<AudioSystem>();
    audio.sync_clock(world.time().time);
    return audio;
}

void AudioSystem::begin_frame(World& world) {
    sync_clock(world.time().time);
}

void AudioSystem::sync_clock(double game_time) {
    // Sources call of() many times in a frame; this lets only a new time through.
    if (game_time == clock_) return;
    clock_ = game_time;
    backend_->set_clock(game_time);
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    backend_ = std::move(backend);
    // Forgets the time sent to the old backend, so the next sync reaches the new one even within
    // the same frame.
    clock_ = -1.0;
}

HeadlessAudioBackend* AudioSystem::headless() const {
    return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

VoiceId AudioSystem::play(const AudioClipPtr& clip, float volume, bool loop) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    if (clip) {
        if (recent_.size() == kRecentSounds) recent_.pop_front();
        recent_.push_back({clip->name(), std::max(clock_, 0.0), v});
    }
    return backend_->play(clip, v, loop);
}

void AudioSystem::stop(VoiceId voice) {
    if (voice != kNoVoice) backend_->stop(voice);
}

void AudioSystem::set_volume(VoiceId voice, float volume) {
    if (voice != kNoVoice) backend_->set_volume(voice, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSystem::set_loop(VoiceId voice, bool loop) {
    if (voice != kNoVoice) backend_->set_loop(voice, loop);
}

} // namespace engine
