// A sound in memory: mono PCM samples at a fixed rate, made by our synthesiser (no sample files).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Samples are floats in [-1, 1]; a device that wants 16-bit PCM asks for to_pcm16(). Clips are
// immutable once built and shared by every source that plays them (shared_ptr<const AudioClip>).
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, int sample_rate = kSampleRate);

    const std::string& name() const { return name_; }
    int sample_rate() const { return sample_rate_; }
    int channels() const { return 1; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t sample_count() const { return samples_.size(); }
    // Seconds; what decides when a source that plays it once stops playing.
    float length() const;
    float peak() const;
    std::vector<std::int16_t> to_pcm16() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int sample_rate_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
