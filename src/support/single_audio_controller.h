// The one-shot sound player each player carries: throw and bounce sounds, one at a time.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace engine {
class AudioSource;
}

class single_audio_controller : public engine::Component {
public:
    engine::AudioSource* m_audio_source = nullptr; // the source on the same object, found on creation

    // Cuts off whatever the source was playing and plays clip from its start at volume.
    void play_audio(engine::AudioClipPtr clip, float volume);

protected:
    void on_create() override;
};
