// Holds the ambient sound of the scene; the level change finds it to fade the ambience out.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace engine {
class AudioSource;
}

// No behaviour of its own: the source plays as configured (looping, play on awake).
class Global_sound_Ambiance : public engine::Component {
public:
    engine::AudioSource* audio_source = nullptr;
    std::vector<engine::AudioClipPtr> audios_clipe; // kept for the designers; nothing reads them
    // The loop's own volume, noted by the first level change before it fades the loop out, so that
    // every change can bring it back to where it was; below 0 until then.
    float volume = -1.0f;
};
