// A component that plays clips: one main clip (play, stop, loop, is_playing) and fire-and-forget one-shots.
#pragma once

#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/scene/component.h"

namespace engine {

// is_playing is kept in game time: a clip played once stops playing when its length has passed
// since play(), whatever the device does. One-shots never change the main clip or is_playing.
// Disabling or deactivating the source stops everything it plays; enabling it again plays the
// main clip from the start when play_on_awake is set (the ambient loop relies on that). That
// start comes with the source's next per-frame tick, so fields set right after add_component
// still count, and a play() or stop() in between wins over it.
class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : clip_(std::move(clip)) {}

    const AudioClipPtr& clip() const { return clip_; }
    // Takes effect at the next play(); what is playing goes on.
    void set_clip(AudioClipPtr clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // Clamped to [0, 1]; changes the voice that is playing at once (volume tweens call it every frame).
    void set_volume(float volume);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    bool play_on_awake = false;

    // From the start of the clip, cutting off what the main clip was playing. No clip: nothing.
    void play();
    void stop();
    bool is_playing() const;
    // Plays a clip over whatever plays, at volume() * volume_scale, once.
    void play_one_shot(const AudioClipPtr& clip, float volume_scale = 1.0f);
    // Seconds into the main clip (wrapped for a loop), 0 when not playing.
    float time() const;

protected:
    void on_enable() override;
    void on_update() override;
    void on_disable() override;
    void on_destroy() override;

private:
    double now() const;
    void stop_all();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool awake_due_ = false;
    VoiceId voice_ = kNoVoice;
    AudioClipPtr playing_; // the clip of voice_, which set_clip does not change
    double started_at_ = 0.0;
    struct OneShot {
        VoiceId voice;
        double ends_at;
    };
    std::vector<OneShot> one_shots_;
};

} // namespace engine
