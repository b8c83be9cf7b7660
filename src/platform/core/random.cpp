// The engine's random numbers: a small, fast, well-mixed generator (xoshiro128**) seeded by splitmix64.
#include "platform/core/random.h"

namespace engine::random {

namespace {
// One process-wide state feeds every draw: seed() rebuilds it, next_u32() advances it one step,
// and the int, float and vector draws are all built on next_u32(). A seed therefore repeats its
// results only if the calls come in the same order, since one extra draw shifts the later ones.
struct State {
    std::uint32_t s[4];
    std::uint64_t seed;
};

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Four zero words would make next_u32() return 0 for ever. That cannot happen, even with seed 0:
// splitmix maps distinct inputs to distinct outputs, so a and b are never both 0.
State make_state(std::uint64_t seed) {
    State st{};
    st.seed = seed;
    std::uint64_t x = seed;
    const std::uint64_t a = splitmix(x), b = splitmix(x);
    st.s[0] = static_cast<std::uint32_t>(a);
    st.s[1] = static_cast<std::uint32_t>(a >> 32);
    st.s[2] = static_cast<std::uint32_t>(b);
    st.s[3] = static_cast<std::uint32_t>(b >> 32);
    return st;
}

State& state() {
    static State st = make_state(0x7055BA11ull);
    return st;
}

std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
} // namespace

void seed(std::uint64_t value) {
    state() = make_state(value);
}
std::uint64_t current_seed() {
    return state().seed;
}

std::uint32_t next_u32() {
    std::uint32_t* s = state().s;
    const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

int range(int min_inclusive, int max_exclusive) {
    if (max_exclusive <= min_inclusive) return min_inclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min_inclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ull / span) * span;
    // For range(0, 6) the limit is 715827882 * 6 = 4294967292, so the top four draws are thrown
    // back; kept, they would favour 0 to 3.
    std::uint64_t r;
    do {
        r = next_u32();
    } while (r >= limit);
    return static_cast<int>(min_inclusive + static_cast<std::int64_t>(r % span));
}

float value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(next_u32() >> 8) / 16777215.0f;
}

float range(float min_inclusive, float max_inclusive) {
    return min_inclusive + (max_inclusive - min_inclusive) * value();
}

Vec3 inside_unit_sphere() {
    for (;;) {
        // Braces fix the order of the three draws as x, y, z, so a seed gives the same vector with
        // any compiler.
        const Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

} // namespace engine::random
