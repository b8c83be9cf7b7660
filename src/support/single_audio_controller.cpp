// The one-shot sound player: one sound at a time on the source beside it.
#include "support/single_audio_controller.h"

#include "platform/audio/audio_source.h"

void single_audio_controller::on_create() {
    m_audio_source = get_component<engine::AudioSource>();
}

void single_audio_controller::play_audio(engine::AudioClipPtr clip, float volume) {
    if (!m_audio_source) return;
    m_audio_source->set_clip(std::move(clip));
    m_audio_source->set_volume(volume);
    m_audio_source->play();
}
