// MixerAudioBackend: opening the device, 16-bit stereo chunks, channels and their volume.
#include "platform/desktop/mixer_audio_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine::desktop {

namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Clips are 44.1 kHz; asking for exactly that (no changes allowed) lets SDL convert for the
    // device, so the chunks below can be handed over raw.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        // SDL's audio stays up for the rest of the process: closing it waits for the sound
        // system's device watcher to wake (up to a tenth of a second), which would hold up the
        // window's start on every machine without sound, and no device is asked for again.
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    Mix_AllocateChannels(kChannels);
    backend->channel_voice_.assign(kChannels, kNoVoice);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk_for(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    Chunk c;
    c.clip = clip;
    const std::vector<std::int16_t> mono = clip->to_pcm16();
    // Resampled by nearest sample when a clip was made at another rate than the device's.
    const double step = static_cast<double>(clip->sample_rate()) / AudioClip::kSampleRate;
    const auto frames = static_cast<std::size_t>(static_cast<double>(mono.size()) / step);
    c.pcm.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t s =
            mono[std::min(mono.size() - 1, static_cast<std::size_t>(static_cast<double>(i) * step))];
        c.pcm[i * 2] = c.pcm[i * 2 + 1] = s;
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                static_cast<Uint32>(c.pcm.size() * sizeof(std::int16_t)));
    if (!c.chunk) return nullptr;
    // The chunk points into the vector, which moves into the map without reallocating.
    return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

int MixerAudioBackend::channel_of(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    for (std::size_t ch = 0; ch < channel_voice_.size(); ++ch)
        if (channel_voice_[ch] == voice) return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
    return -1;
}

VoiceId MixerAudioBackend::play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->sample_count() == 0) return kNoVoice;
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return kNoVoice;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channel_voice_.size())) return kNoVoice;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const VoiceId id = next_++;
    channel_voice_[static_cast<std::size_t>(channel)] = id;
    return id;
}

void MixerAudioBackend::stop(VoiceId voice) {
    const int channel = channel_of(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channel_voice_[static_cast<std::size_t>(channel)] = kNoVoice;
}

void MixerAudioBackend::set_volume(VoiceId voice, float volume) {
    const int channel = channel_of(voice);
    if (channel < 0) return;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::set_loop(VoiceId voice, bool loop) {
    // The mixer fixes a channel's loops when it starts; ending a loop lets the current pass
    // finish, starting one is taken up by the source's next play().
    const int channel = channel_of(voice);
    if (channel < 0 || loop) return;
    Mix_Chunk* chunk = Mix_GetChunk(channel);
    if (!chunk) return;
    const int ms = static_cast<int>(chunk->alen / (sizeof(std::int16_t) * 2) * 1000 / AudioClip::kSampleRate);
    Mix_ExpireChannel(channel, ms);
}

} // namespace engine::desktop
