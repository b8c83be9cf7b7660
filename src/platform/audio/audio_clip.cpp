// AudioClip: length, peak and the 16-bit conversion for devices.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Holds one sound's samples and derives length, peak and 16-bit data from them on request. The
// constructor swaps a rate of zero or below for kSampleRate, which keeps the divisor in length()
// above zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)),
      sample_rate_(sample_rate > 0 ? sample_rate : kSampleRate) {}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sample_rate_);
}

float AudioClip::peak() const {
    float p = 0.0f;
    for (float s : samples_)
        p = std::max(p, std::fabs(s));
    return p;
}

std::vector<std::int16_t> AudioClip::to_pcm16() const {
    std::vector<std::int16_t> out;
    out.reserve(samples_.size());
    // Clamped before scaling so loud samples saturate instead of overflowing: 1.5 becomes 32767
    // and -1 becomes -32767.
    for (float s : samples_)
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

} // namespace engine
