// The synthesiser's oscillators, envelope, noise filter and note sequencing.
#include "platform/audio/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Renders sounds into float buffers at AudioClip::kSampleRate and wraps each in an immutable clip.
// tone, sweep and jingle share render_voice, which multiplies an oscillator by the envelope's gain
// and asks a callable for the frequency at each sample; noise_burst has its own loop around a
// random generator and a filter. jingle appends its notes to one buffer, while mix adds finished
// clips together. No state outlives a call.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::size_t sample_count(float duration) {
    // Negated so that NaN gives 0 as well as zero and negative durations. Half a second gives
    // 22050 samples.
    if (!(duration > 0.0f)) return 0;
    return static_cast<std::size_t>(std::lround(duration * static_cast<float>(AudioClip::kSampleRate)));
}

// phase in cycles, [0, 1)
float oscillate(Waveform wave, float phase) {
    switch (wave) {
    case Waveform::sine:
        return std::sin(kTwoPi * phase);
    case Waveform::square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::triangle:
        // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Waveform::saw:
        return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// Appends one enveloped oscillator run whose frequency follows freq_at(t).
template <class FreqAt>
void render_voice(std::vector<float>& out, float duration, Waveform wave, const Envelope& env,
                  float amplitude, FreqAt&& freq_at) {
    const std::size_t n = sample_count(duration);
    const float dt = 1.0f / static_cast<float>(AudioClip::kSampleRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * dt;
        out.push_back(amplitude * env.gain(t, duration) * oscillate(wave, static_cast<float>(phase)));
        // Adding up small steps, rather than multiplying frequency by time, keeps the wave
        // continuous while a sweep changes its frequency.
        phase += static_cast<double>(freq_at(t)) * dt;
        // Wraps to the range oscillate expects, so 1.02 becomes 0.02, and keeps the value small
        // enough to stay precise as a float in long clips.
        phase -= std::floor(phase);
    }
}

} // namespace

float Envelope::gain(float t, float duration) const {
    if (t < 0.0f || t > duration) return 0.0f;
    float level = sustain;
    if (attack > 0.0f && t < attack) {
        level = t / attack;
    } else if (decay > 0.0f && t < attack + decay) {
        // Falls in a straight line from 1 to sustain: with sustain 0.5, halfway through the decay
        // gives 0.75.
        level = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
    }
    const float to_end = duration - t;
    // Scales the level reached so far instead of replacing it, so a note that ends during its
    // attack or decay still fades out. With duration 1, release 0.2 and a level of 0.5, t = 0.9
    // gives 0.5 * 0.1 / 0.2 = 0.25.
    if (release > 0.0f && to_end < release) level *= to_end / release;
    return std::clamp(level, 0.0f, 1.0f);
}

float midi_frequency(int midi_note) {
    // Note 69 is the 440 Hz A, and 12 semitones double the frequency: 81 gives 880, 57 gives 220.
    return 440.0f * std::pow(2.0f, static_cast<float>(midi_note - 69) / 12.0f);
}

namespace synth {

AudioClipPtr tone(std::string name, float frequency, float duration, Waveform wave, Envelope envelope,
                  float amplitude) {
    std::vector<float> samples;
    samples.reserve(sample_count(duration));
    render_voice(samples, duration, wave, envelope, amplitude, [frequency](float) { return frequency; });
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr sweep(std::string name, float from_hz, float to_hz, float duration, Waveform wave,
                   Envelope envelope, float amplitude) {
    std::vector<float> samples;
    samples.reserve(sample_count(duration));
    // Both ends are raised to at least 1 Hz, which keeps the division below and the base of the
    // power positive.
    const float lo = std::max(from_hz, 1.0f);
    // The glide is geometric, so equal times cover equal intervals: from 200 to 800 Hz the ratio
    // is 4 and the midpoint is 400, not 500.
    const float ratio = std::max(to_hz, 1.0f) / lo;
    render_voice(samples, duration, wave, envelope, amplitude,
                 [=](float t) { return lo * std::pow(ratio, duration > 0.0f ? t / duration : 0.0f); });
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr noise_burst(std::string name, float duration, float brightness, Envelope envelope,
                         float amplitude, std::uint32_t seed) {
    const std::size_t n = sample_count(duration);
    std::vector<float> samples;
    samples.reserve(n);
    // Zero would stay zero through every xorshift step and leave no noise, so seed 0 is treated as
    // 1.
    std::uint32_t state = seed ? seed : 1u;
    const float alpha = std::clamp(brightness, 0.01f, 1.0f);
    const float dt = 1.0f / static_cast<float>(AudioClip::kSampleRate);
    float filtered = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // xorshift32: cheap, and ours, so a clip sounds the same on every machine
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to about [-1, 1]; 2147483648 lands on 0.
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        // A one-pole low-pass: each sample moves by alpha towards the new noise value. At 1 the
        // noise passes unfiltered, lower values sound duller, and the 0.01 floor keeps the filter
        // from standing still at 0.
        filtered += alpha * (white - filtered);
        samples.push_back(amplitude * envelope.gain(static_cast<float>(i) * dt, duration) * filtered);
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr jingle(std::string name, const std::vector<Note>& notes, Waveform wave, Envelope envelope,
                    float amplitude) {
    std::vector<float> samples;
    for (const Note& note : notes) {
        // A frequency of zero or below is a rest: silence of the note's length, so later notes
        // keep their place.
        if (note.frequency <= 0.0f) {
            samples.insert(samples.end(), sample_count(note.duration), 0.0f);
            continue;
        }
        const float f = note.frequency;
        // Phase and envelope start afresh for each note.
        render_voice(samples, note.duration, wave, envelope, amplitude * note.volume,
                     [f](float) { return f; });
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr mix(std::string name, const std::vector<AudioClipPtr>& clips) {
    // The result is as long as the longest clip, and null entries are skipped in both passes; with
    // no usable clip it is empty.
    std::size_t n = 0;
    for (const auto& c : clips)
        if (c) n = std::max(n, c->sample_count());
    std::vector<float> samples(n, 0.0f);
    for (const auto& c : clips) {
        if (!c) continue;
        for (std::size_t i = 0; i < c->sample_count(); ++i)
            samples[i] += c->samples()[i];
    }
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // Scales down only when the sum exceeds 1: a peak of 1.6 divides every sample by 1.6, keeping
    // the balance between clips, while a quieter mix keeps its level.
    if (peak > 1.0f)
        for (float& s : samples)
            s /= peak;
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

} // namespace synth

} // namespace engine
