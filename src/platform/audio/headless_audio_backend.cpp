// HeadlessAudioBackend: the record of plays, stops and volume changes.
#include "platform/audio/headless_audio_backend.h"

#include <algorithm>

namespace engine {

// Writes each accepted request down as an event stamped with the latest clock, and keeps a list of
// open voices so that later events can name their clip. play() opens a voice and stop() closes it;
// a request for an id not in that list records nothing. Both lists are bounded: a full open_ loses
// its oldest entry, and record() trims the events.
VoiceId HeadlessAudioBackend::play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    const VoiceId id = next_++;
    if (open_.size() >= kOpenVoiceLimit) open_.erase(open_.begin());
    open_.push_back({id, clip->name()});
    record({AudioEventKind::play, id, clip->name(), volume, loop, now_});
    return id;
}

void HeadlessAudioBackend::stop(VoiceId voice) {
    const Voice* v = find(voice);
    if (!v) return;
    // Must come before the erase, because v points into open_ and the event takes the clip name
    // from it.
    record({AudioEventKind::stop, voice, v->clip, 0.0f, false, now_});
    open_.erase(std::remove_if(open_.begin(), open_.end(), [voice](const Voice& o) { return o.id == voice; }),
                open_.end());
}

void HeadlessAudioBackend::set_volume(VoiceId voice, float volume) {
    const Voice* v = find(voice);
    if (!v) return;
    record({AudioEventKind::volume, voice, v->clip, volume, false, now_});
}

void HeadlessAudioBackend::set_loop(VoiceId voice, bool loop) {
    const Voice* v = find(voice);
    if (!v) return;
    record({AudioEventKind::loop, voice, v->clip, 0.0f, loop, now_});
}

void HeadlessAudioBackend::record(AudioEvent event) {
    if (events_.size() >= 2 * history_limit_) {
        // With a limit of 8192, the trim comes at 16384 events: 8193 go, 8191 stay, and the push
        // below makes 8192. The costly move of the remainder thus happens once in 8192 events.
        const std::size_t drop = events_.size() - history_limit_ + 1;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    events_.push_back(std::move(event));
}

std::vector<AudioEvent> HeadlessAudioBackend::plays() const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_)
        if (e.kind == AudioEventKind::play) out.push_back(e);
    return out;
}

// The pointer is good only until open_ next changes.
const HeadlessAudioBackend::Voice* HeadlessAudioBackend::find(VoiceId id) const {
    for (const Voice& v : open_)
        if (v.id == id) return &v;
    return nullptr;
}

} // namespace engine
