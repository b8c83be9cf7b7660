// The one seedable source of random numbers of the engine.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace engine {

// Integer ranges exclude the upper bound; float ranges include both ends.
// A fixed seed gives the same game on every machine (our own draws, not the standard
// library's distributions, whose results differ between implementations).
namespace random {
void seed(std::uint64_t seed);
std::uint64_t current_seed();
int range(int min_inclusive, int max_exclusive); // min when max <= min
float range(float min_inclusive, float max_inclusive);
float value(); // [0, 1]
Vec3 inside_unit_sphere();
std::uint32_t next_u32();
} // namespace random

} // namespace engine
