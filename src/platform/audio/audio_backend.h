// What the audio system asks of a sound device: start, stop and adjust voices. Headless or SDL2_mixer.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// Kept small on purpose: the device backend maps each call onto a mixer channel. The backend
// never decides when a sound has finished for the game; AudioSource does that in game time, so a
// headless run and a window run agree on is_playing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The game time of the frame being run; the audio system calls it before the frame's first
    // request (a device that fades or schedules can use it, the headless one stamps its record).
    virtual void set_clock(double game_time) = 0;
    // The clip stays alive while the voice holds the pointer. Returns kNoVoice when nothing can play.
    virtual VoiceId play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    virtual void set_loop(VoiceId voice, bool loop) = 0;
};

} // namespace engine
