// The sound device: audio voices on SDL2_mixer channels, clips turned into mixer chunks once.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine::desktop {

// A voice is a mixer channel plus the id it was started under: a channel that finished and was
// taken by a later sound no longer answers to the old id, so stopping a voice the game thinks
// is still playing never cuts another sound off.
class MixerAudioBackend : public AudioBackend {
public:
    // Null (with `error` set) when there is no audio device.
    static std::unique_ptr<MixerAudioBackend> open(std::string* error);
    ~MixerAudioBackend() override;

    void set_clock(double) override {}
    VoiceId play(const AudioClipPtr& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_loop(VoiceId voice, bool loop) override;

private:
    MixerAudioBackend() = default;
    struct Chunk {
        AudioClipPtr clip; // keeps the samples' owner alive as long as the chunk
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* chunk_for(const AudioClipPtr& clip);
    int channel_of(VoiceId voice) const;

    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::vector<VoiceId> channel_voice_;
    VoiceId next_ = 1;
};

} // namespace engine::desktop
