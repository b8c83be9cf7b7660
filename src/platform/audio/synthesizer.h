// Our small synthesiser: tones with envelopes, sweeps, noise bursts and jingles become AudioClips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

enum class Waveform { sine, square, triangle, saw };

// Attack, decay and release in seconds; sustain is the level held between decay and release.
// The release is taken from the end of the sound, so a note never runs past its duration.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
    // Gain at time t of a sound lasting `duration` seconds.
    float gain(float t, float duration) const;
};

// One note of a jingle: a frequency in hertz (0 = a rest) held for `duration` seconds.
struct Note {
    float frequency = 440.0f;
    float duration = 0.2f;
    float volume = 1.0f;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz), so jingles can be written as numbers.
float midi_frequency(int midi_note);

// Every function is pure: the same arguments give the same samples (noise comes from its own seeded
// generator, not from the game's random numbers, so building clips never shifts a game's draws).
namespace synth {
AudioClipPtr tone(std::string name, float frequency, float duration, Waveform wave = Waveform::sine,
                  Envelope envelope = {}, float amplitude = 0.8f);
// Frequency glides exponentially from `from_hz` to `to_hz` (a whoosh, a rising "ping").
AudioClipPtr sweep(std::string name, float from_hz, float to_hz, float duration,
                   Waveform wave = Waveform::sine, Envelope envelope = {}, float amplitude = 0.8f);
// White noise through a one-pole low-pass filter; brightness 1 = unfiltered, near 0 = dull thud.
AudioClipPtr noise_burst(std::string name, float duration, float brightness = 0.5f, Envelope envelope = {},
                         float amplitude = 0.8f, std::uint32_t seed = 1);
// Notes one after another, each with its own envelope.
AudioClipPtr jingle(std::string name, const std::vector<Note>& notes, Waveform wave = Waveform::triangle,
                    Envelope envelope = {}, float amplitude = 0.7f);
// Sums clips sample by sample (the longest sets the length) and scales the result to stay in [-1, 1].
AudioClipPtr mix(std::string name, const std::vector<AudioClipPtr>& clips);
} // namespace synth

} // namespace engine
