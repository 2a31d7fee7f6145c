#pragma once
#include <cstdint>

namespace engine {

// The one random source of the game: xorshift128, seeded once (from --seed, or the clock).
class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [min, max], both ends possible.
    static float Range(float min, float max);
    // Uniform in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);
    static uint32_t NextUInt();

private:
    static inline uint32_t s_[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace engine
