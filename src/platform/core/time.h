// Game time as the frame loop keeps it: frame duration, fixed step, time since the scene loaded.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFixedDelta = 0.02f;
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    float time_scale = 1.0f;
    float unscaled_delta = 0.0f;
    float frame_delta = 0.0f; // scaled, capped
    double time = 0.0;        // scaled seconds since the scene loaded
    double unscaled_time = 0.0;
    double fixed_time = 0.0;
    std::int64_t frame_count = 0; // the frame being run, from 1
    bool in_fixed_step = false;

    // The duration of the step being run: the fixed step inside fixed ticks, else the frame's.
    float delta() const { return in_fixed_step ? kFixedDelta * time_scale : frame_delta; }
    float fixed_delta() const { return kFixedDelta * time_scale; }
    float since_load() const { return static_cast<float>(time); }
};

} // namespace engine
