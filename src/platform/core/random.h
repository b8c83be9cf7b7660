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

// The same draws from a generator of the caller's own (a std::mt19937 or mt19937_64, whose bits
// the standard fixes): std's distributions are not fixed, and libstdc++ and libc++ answer
// differently for the same bits. 32 bits a draw (the high ones of a 64-bit generator), told by
// the generator's range, not its result type (std::mt19937's is 64 bits wide on some systems).
template <class Bits> std::uint32_t next_u32(Bits& bits) {
    static_assert(Bits::min() == 0 && (Bits::max() == 0xFFFFFFFFull || Bits::max() == ~0ull),
                  "a generator of 32 or 64 whole bits");
    const std::uint64_t drawn = bits();
    if constexpr (Bits::max() > 0xFFFFFFFFull) return static_cast<std::uint32_t>(drawn >> 32);
    return static_cast<std::uint32_t>(drawn);
}
// [0, count), every value equally likely; 0 when count is 0.
template <class Bits> std::uint32_t below(Bits& bits, std::uint32_t count) {
    if (count == 0) return 0;
    const std::uint64_t limit = (0x100000000ull / count) * count;
    std::uint64_t r;
    do {
        r = next_u32(bits);
    } while (r >= limit);
    return static_cast<std::uint32_t>(r % count);
}
// [min, max], both ends included, as range(float, float).
template <class Bits> float range(Bits& bits, float min_inclusive, float max_inclusive) {
    const float unit = static_cast<float>(next_u32(bits) >> 8) / 16777215.0f;
    return min_inclusive + (max_inclusive - min_inclusive) * unit;
}
} // namespace random

} // namespace engine
