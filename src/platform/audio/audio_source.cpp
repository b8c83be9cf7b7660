// AudioSource: voices on the world's audio system, timed by the game clock.
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/world.h"

namespace engine {

// Plays a main clip and one-shots through the world's AudioSystem and works out from the game
// clock when each has ended. play() stores the voice, the clip and the start time, and
// is_playing() and time() compute from those without asking the device. A clip that runs out
// leaves voice_ set, so a valid voice_ alone does not mean sound. awake_due_ carries a start from
// on_enable to the next on_update.
double AudioSource::now() const {
    return world().time().time;
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_ == kNoVoice || !is_playing()) return;
    AudioSystem::of(world()).set_volume(voice_, volume_);
}

void AudioSource::set_loop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    if (voice_ == kNoVoice || !is_playing()) return;
    // Turning a loop off lets the clip finish its current pass, counted from its last start.
    if (!loop_ && playing_) {
        const double len = playing_->length();
        if (len > 0.0) started_at_ += std::floor((now() - started_at_) / len) * len;
    }
    AudioSystem::of(world()).set_loop(voice_, loop_);
}

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    awake_due_ = false;
    AudioSystem& audio = AudioSystem::of(world());
    if (voice_ != kNoVoice) audio.stop(voice_);
    // Cleared before the clip check, so play() without a clip still cuts the old sound and leaves
    // is_playing() false.
    voice_ = kNoVoice;
    playing_ = clip_;
    if (!clip_) return;
    voice_ = audio.play(clip_, volume_, loop_);
    started_at_ = now();
}

void AudioSource::stop() {
    awake_due_ = false;
    if (voice_ == kNoVoice) return;
    AudioSystem::of(world()).stop(voice_);
    voice_ = kNoVoice;
    playing_.reset();
}

bool AudioSource::is_playing() const {
    if (voice_ == kNoVoice || !playing_) return false;
    if (loop_) return true;
    // Strictly less: a 2 s clip started at 10 has ended at 12, and an empty clip has ended as soon
    // as it starts.
    return now() - started_at_ < static_cast<double>(playing_->length());
}

float AudioSource::time() const {
    if (!is_playing()) return 0.0f;
    const double elapsed = now() - started_at_;
    const double len = playing_->length();
    // 5 s into a 2 s loop gives 1. The length test matters for a looping empty clip, which counts
    // as playing and would make fmod return NaN.
    return static_cast<float>(len > 0.0 ? std::fmod(elapsed, len) : 0.0);
}

void AudioSource::play_one_shot(const AudioClipPtr& clip, float volume_scale) {
    if (!clip || !is_active_and_enabled()) return;
    const double t = now();
    // Voices that have run out are forgotten here, so a source fired every throw stays small.
    std::erase_if(one_shots_, [t](const OneShot& s) { return s.ends_at <= t; });
    AudioSystem& audio = AudioSystem::of(world());
    // The volume is fixed here, since set_volume reaches only the main voice.
    const VoiceId v = audio.play(clip, volume_ * std::clamp(volume_scale, 0.0f, 1.0f), false);
    if (v != kNoVoice) one_shots_.push_back({v, t + clip->length()});
}

void AudioSource::stop_all() {
    stop();
    if (one_shots_.empty()) return;
    AudioSystem& audio = AudioSystem::of(world());
    const double t = now();
    // Voices past their end time are skipped; they may linger in the list because only
    // play_one_shot prunes it.
    for (const OneShot& s : one_shots_)
        if (s.ends_at > t) audio.stop(s.voice);
    one_shots_.clear();
}

void AudioSource::on_enable() {
    awake_due_ = true;
}

void AudioSource::on_update() {
    // The flag is cleared even when play_on_awake is off, so setting that field after this tick
    // starts nothing until the source is enabled again.
    if (std::exchange(awake_due_, false) && play_on_awake) play();
}

void AudioSource::on_disable() {
    awake_due_ = false;
    stop_all();
}

void AudioSource::on_destroy() {
    stop_all();
}

} // namespace engine
